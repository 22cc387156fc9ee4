/*
 * Keeps one earlier copy of a scan payload next to the current one and compares the two. The copy
 * is made by retain_previous_payload while the current file still holds the old scan, so it has to
 * run before the new payload is written. Reading and comparing come later and take their data from
 * the files alone, with no state held in memory. All paths derive from the payload's own path
 * through previous_payload_path.
 */
#include "corvane_pro/services/payload_history.h"

#include <string>

#include <QCoreApplication>

#include "corvane_pro/services/screener_sidecar.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view LIVE_SUFFIX = ".live.json";
}

fs::path previous_payload_path(const fs::path& payload_file) {
    const std::string name = payload_file.filename().string();
    // The strict > leaves a file named just ".live.json" to the general rule below, since cutting
    // the suffix would leave no name. For "vorncore.nasdaq.live.json", 25 characters less the
    // suffix's 10 keeps the first 15, "vorncore.nasdaq".
    if (name.size() > LIVE_SUFFIX.size() && name.compare(name.size() - LIVE_SUFFIX.size(), LIVE_SUFFIX.size(), LIVE_SUFFIX) == 0)
        return payload_file.parent_path() / (name.substr(0, name.size() - LIVE_SUFFIX.size()) + ".previous.json");
    return payload_file.parent_path() / (payload_file.stem().string() + ".previous" + payload_file.extension().string());
}

namespace {

// `source` over `target` through a temporary file in the target's folder; a missing source
// removes the target, so a previous payload never keeps figures of an older scan.
void copy_whole(const fs::path& source, const fs::path& target) {
    std::error_code missing;
    if (!fs::is_regular_file(source, missing)) {
        fs::remove(target, missing);
        return;
    }
    // The temporary file sits in the target's folder so that the rename stays on one file system;
    // the process id keeps two processes from sharing a name.
    const fs::path temporary =
        target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(QCoreApplication::applicationPid()));
    try {
        fs::copy_file(source, temporary, fs::copy_options::overwrite_existing);
        fs::rename(temporary, target);
    } catch (...) {
        // A separate error code keeps a failed clean-up from replacing the exception being
        // rethrown.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

}  // namespace

void retain_previous_payload(const fs::path& payload_file) {
    std::error_code missing;
    if (!fs::is_regular_file(payload_file, missing)) return;
    const fs::path previous = previous_payload_path(payload_file);
    // The figures go first: if their copy throws, the previous payload has not been touched.
    copy_whole(screener_sidecar_path(payload_file), screener_sidecar_path(previous));
    copy_whole(payload_file, previous);
}

std::optional<Json> read_previous_payload(const fs::path& payload_file) {
    const fs::path previous = previous_payload_path(payload_file);
    std::error_code missing;
    if (!fs::is_regular_file(previous, missing)) return std::nullopt;
    try {
        Json payload = read_json_file(previous);
        if (payload.is_object()) return payload;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

FiftyTwoWeekHighs fifty_two_week_highs(const ScreenerFigureTable& now, const ScreenerFigureTable& before) {
    FiftyTwoWeekHighs highs;
    // Both sets stay empty here, including the one for the current scan.
    if (before.empty()) return highs;
    const auto at_high = [](const ScreenerFigureTable& figures, std::set<std::string>& symbols) {
        // A figure of 0.0 or 1.2 puts the symbol in the set, -0.1 does not, and a symbol without
        // the figure is skipped.
        for (const auto& [symbol, figure] : figures)
            if (figure.from_52w_high_pct && *figure.from_52w_high_pct >= 0.0) symbols.insert(symbol);
    };
    at_high(now, highs.now);
    at_high(before, highs.before);
    return highs;
}

std::vector<ScanChange> compare_saved_scans(const fs::path& previous_file, const Json& previous,
                                            const fs::path& current_file, const Json& current) {
    // The argument orders differ: compare_scans takes the previous scan first,
    // fifty_two_week_highs the current one.
    return compare_scans(previous, current,
                         fifty_two_week_highs(read_screener_figures(current_file, current),
                                              read_screener_figures(previous_file, previous)));
}

}  // namespace corvane
