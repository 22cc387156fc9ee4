// Which columns each kind of results window shows, and in which order, kept in
// "results_columns.json" in the settings folder so the next window (and the next run) opens
// with the user's choice. A layout is a list of column keys; the window drops keys it does not
// know. Values and a small store: any thread, one writer at a time (the GUI thread).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

inline constexpr const char* RESULTS_COLUMNS_FILE = "results_columns.json";

// The kinds of results window, as their layouts are filed: "full_scan", "activity_view",
// "corvane_list".
struct ResultsColumnLayout {
    std::string window_kind;
    std::vector<std::string> keys;  // shown columns, left to right

    bool operator==(const ResultsColumnLayout&) const = default;
};

class ResultsColumnLayoutStore final {
public:
    explicit ResultsColumnLayoutStore(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The saved layout of that kind of window; nothing when none was saved. A file that
    // cannot be read is moved aside to "{name}.damaged" (and logged), so the next save does not
    // silently replace what the user may want back. Never fails.
    std::optional<std::vector<std::string>> load(const std::string& window_kind) const;
    // Saves one kind's layout, keeping the others'; written atomically. A write failure is thrown.
    void save(const ResultsColumnLayout& layout) const;
    // Forgets one kind's layout (the window's default columns apply again).
    void reset(const std::string& window_kind) const;

private:
    std::filesystem::path m_path;
};

}  // namespace corvane
