// The message of the scan error an action throws, for tests that check what a failing scan says.
#pragma once

#include <functional>
#include <string>

namespace corvane::test {

// The message of the LiveScanError the action throws, or a note that it threw none.
std::string scan_failure(const std::function<void()>& action);

}  // namespace corvane::test
