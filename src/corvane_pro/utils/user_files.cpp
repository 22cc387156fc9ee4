/*
 * Reads per-user JSON files and, when one cannot be used, renames it to a free time-stamped name
 * beside the original and tells the user. Notices pass through one process-wide board guarded by a
 * mutex: they go straight to the sink if one is installed, and otherwise wait there until a sink
 * arrives or the caller takes them.
 */
#include "corvane_pro/utils/user_files.h"

#include <ctime>
#include <mutex>
#include <system_error>

#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The mutex guards both the sink and the waiting notices, so choosing between delivering and
// keeping is a single step.
struct NoticeBoard {
    std::mutex mutex;
    UserNoticeSink sink;
    std::vector<std::string> kept;

    static NoticeBoard& instance() {
        static NoticeBoard board;
        return board;
    }
};

std::string local_stamp(std::chrono::system_clock::time_point now) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
#if defined(_WIN32)
    localtime_s(&parts, &seconds);
#else
    localtime_r(&seconds, &parts);
#endif
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

// Links are not followed, so a link whose target is gone still counts as existing. A status query
// that fails yields the type none and counts as absent.
bool exists_at_all(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

}  // namespace

fs::path set_aside_unreadable(const fs::path& path, std::chrono::system_clock::time_point now) {
    const std::string base = path.filename().string() + ".unreadable-" + local_stamp(now);
    for (int number = 1;; ++number) {
        const fs::path kept = path.parent_path() / (number == 1 ? base : base + "-" + std::to_string(number));
        // On POSIX systems a rename silently replaces an existing file, so names already in use
        // are skipped. A second copy within the same second gets "-2".
        if (exists_at_all(kept)) continue;
        fs::rename(path, kept);
        return kept;
    }
}

namespace {
std::string sentence(const std::string& text) { return text.empty() || text.back() == '.' ? text : text + "."; }
}  // namespace

std::string set_aside_notice(const UserFileKind& kind, const std::string& reason, const fs::path& kept) {
    return "Corvane Pro could not read " + kind.what + ".\n\n" + sentence(reason) +
           "\n\nNothing was deleted: the file was kept as\n" + kept.string() + "\n\n" + kind.consequence;
}

std::string not_set_aside_notice(const UserFileKind& kind, const std::string& reason, const std::string& move_error) {
    return "Corvane Pro could not read " + kind.what + ".\n\n" + sentence(reason) +
           "\n\nThe file could not be moved aside (" + move_error + "), so it was left where it is.\n\n" +
           kind.consequence;
}

bool read_user_json(const fs::path& path, const UserFileKind& kind, const std::function<void(const Json&)>& interpret,
                    const std::function<void(const std::exception&)>& on_failure) {
    if (!exists_at_all(path)) return false;
    std::string reason;
    try {
        // Reading and interpreting share one try block, so broken JSON and content that interpret
        // rejects are handled alike. Nothing here undoes what interpret changed before it threw.
        interpret(read_json_file(path, kind.limit));
        return true;
    } catch (const std::exception& failure) {
        // This runs before the file is moved. If it throws, the exception leaves the function, the
        // file stays in place and no notice is posted.
        if (on_failure) on_failure(failure);
        reason = failure.what();
    }
    const Logger log = get_logger("corvane_pro.user_files");
    try {
        const fs::path kept = set_aside_unreadable(path);
        log.warning("Unreadable file {} was moved aside to {}: {}", path.string(), kept.string(), reason);
        post_user_notice(set_aside_notice(kind, reason, kept));
    } catch (const std::exception& move_error) {
        log.warning("Unreadable file {} could not be moved aside: {}", path.string(), move_error.what());
        post_user_notice(not_set_aside_notice(kind, reason, move_error.what()));
    }
    return false;
}

void post_user_notice(const std::string& text) {
    NoticeBoard& board = NoticeBoard::instance();
    UserNoticeSink sink;
    {
        std::lock_guard lock(board.mutex);
        if (!board.sink) {
            board.kept.push_back(text);
            return;
        }
        // The sink is copied under the lock and called after its release. The mutex is not
        // recursive, so a sink that posts a notice itself would otherwise deadlock.
        sink = board.sink;
    }
    sink(text);
}

void set_user_notice_sink(UserNoticeSink sink) {
    NoticeBoard& board = NoticeBoard::instance();
    std::vector<std::string> waiting;
    {
        std::lock_guard lock(board.mutex);
        board.sink = sink;
        // An empty sink leaves the waiting notices on the board for the next one.
        if (sink) waiting.swap(board.kept);
    }
    // Delivered without the lock, so a notice posted by another thread at this moment may arrive
    // ahead of these older ones.
    for (const std::string& text : waiting) sink(text);
}

std::vector<std::string> take_user_notices() {
    NoticeBoard& board = NoticeBoard::instance();
    std::lock_guard lock(board.mutex);
    std::vector<std::string> kept;
    kept.swap(board.kept);
    return kept;
}

}  // namespace corvane
