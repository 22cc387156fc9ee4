/*
 * Runs the action and turns a LiveScanError into its text; exceptions of unrelated types pass
 * through.
 */
#include "support/scan_failure.h"

#include "corvane_pro/services/live_scan.h"

namespace corvane::test {

std::string scan_failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const LiveScanError& error) {
        return error.what();
    }
    return "(no LiveScanError)";
}

}  // namespace corvane::test
