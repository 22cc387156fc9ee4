// Saved screens: named filter + columns + sort, kept in one readable JSON file in the
// per-user settings folder ("saved_screens.json"). Without a file the three presets are
// offered. A file that cannot be read is moved aside as "{name}.unreadable-YYYYMMDD-HHMMSS"
// and reported, never overwritten silently. Every save replaces the file atomically.
// GUI thread (or any one thread at a time).
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/engine/screener_table.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

inline constexpr const char* SAVED_SCREENS_FILE = "saved_screens.json";

struct SavedScreen {
    std::string name;
    std::string filter;                // filter-language text
    std::vector<std::string> columns;  // field keys in display order; empty: the default columns
    std::optional<ScreenSort> sort;    // none: payload order

    bool operator==(const SavedScreen&) const = default;
};

// A name that is empty after trimming, or a screen list that names two screens alike
// (case-insensitively); the message is the text shown.
class SavedScreenError final : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// The screens shipped with the application: "Breakout-ready leaders", "Pullbacks in
// uptrends", "Unusual volume".
const std::vector<SavedScreen>& preset_screens();

Json saved_screen_to_json(const SavedScreen& screen);
// Throws SavedScreenError for a malformed object.
SavedScreen saved_screen_from_json(const Json& object);

// What loading found: the screens, and a message when the file was damaged and set aside.
struct SavedScreensLoad {
    std::vector<SavedScreen> screens;
    std::string problem;                   // empty when the file was fine or absent
    std::filesystem::path set_aside_path;  // where a damaged file was moved

    bool operator==(const SavedScreensLoad&) const = default;
};

class SavedScreenStore final {
public:
    // Defaults to settings_dir() / "saved_screens.json".
    explicit SavedScreenStore(std::filesystem::path path = {});

    const std::filesystem::path& path() const { return m_path; }

    // The saved screens, or the presets when there is no file. A damaged file is set aside
    // (the presets are then offered) and `problem` says so; a later save writes a new file.
    SavedScreensLoad load() const;
    // Replaces the file with these screens (names must be non-empty and distinct,
    // case-insensitively). Throws SavedScreenError, or the file error.
    void save_all(const std::vector<SavedScreen>& screens) const;

    // Convenience edits of the current list (load, change, save); each returns the new list.
    // `save` adds a screen or replaces the one of the same name (case-insensitively).
    std::vector<SavedScreen> save(const SavedScreen& screen) const;
    // Throws SavedScreenError when `from` is unknown or `to` is taken by another screen.
    std::vector<SavedScreen> rename(std::string_view from, std::string_view to) const;
    // Removing an unknown name changes nothing.
    std::vector<SavedScreen> remove(std::string_view name) const;
    // The screen of that name (case-insensitively), if any.
    std::optional<SavedScreen> find(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

}  // namespace corvane
