// Per-user files that are read leniently (settings, the Corvane List, window state, saved
// screens): one that exists but cannot be read is moved aside before anything can replace it,
// and the user is told once, in plain words, what was kept where. Notices go to the sink the
// program installs (a box in the app, stderr in the CLI). Any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "corvane_pro/utils/file_io.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// How a per-user file is named to the user and what happens when it is set aside.
struct UserFileKind {
    std::string what;         // "the Corvane List", "the scan price range"
    std::string consequence;  // "The list starts empty; your next change saves a new file."
    std::uintmax_t limit = SETTINGS_FILE_LIMIT;
};

// Moves `path` (whatever it is: a file, a folder, a pipe, a link) to the sibling
// "{name}.unreadable-YYYYMMDD-HHMMSS" (local time; "-2", "-3", ... appended when taken) and
// returns the new path. The program never deletes such a copy. Throws
// std::filesystem::filesystem_error when it cannot be moved.
std::filesystem::path set_aside_unreadable(
    const std::filesystem::path& path, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// Reads a per-user JSON file and hands it to `interpret`, which throws on content it cannot
// use. True when it was read. False when the file is missing, or when it exists but cannot be
// read or interpreted: then `on_failure` (the store's own log line) is called, the file is set
// aside and the user gets a notice naming the copy. Throws nothing but what `on_failure` does.
bool read_user_json(const std::filesystem::path& path, const UserFileKind& kind,
                    const std::function<void(const Json&)>& interpret,
                    const std::function<void(const std::exception&)>& on_failure = {});

// The notice text for a file set aside (or one that could not even be moved).
std::string set_aside_notice(const UserFileKind& kind, const std::string& reason, const std::filesystem::path& kept);
std::string not_set_aside_notice(const UserFileKind& kind, const std::string& reason, const std::string& move_error);

// Hands a notice to the installed sink, or keeps it until one is installed.
void post_user_notice(const std::string& text);

// Installs the sink and hands it the notices kept so far; an empty sink keeps them again.
using UserNoticeSink = std::function<void(const std::string&)>;
void set_user_notice_sink(UserNoticeSink sink);

// The notices kept while no sink was installed (and forgets them).
std::vector<std::string> take_user_notices();

}  // namespace corvane
