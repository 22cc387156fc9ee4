/*
 * Stores the chosen result columns as one JSON object that maps a window kind to its list of
 * column keys. Each operation reads the file afresh through readable_layouts, which yields either
 * a fully checked object or an empty one. Saving and resetting change one entry and write the
 * whole object back, so two writers at once could undo each other's change.
 */
#include "corvane_pro/services/results_column_layout.h"

#include <system_error>
#include <utility>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/user_files.h"

namespace corvane {

namespace {

// The logger is created on the first call and shared afterwards.
const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.results_columns");
    return logger;
}

const UserFileKind COLUMN_LAYOUTS{"the results windows' column choices",
                                  "The results windows show their default columns until you choose again."};

// The layouts of a readable file: an object of key lists. Throws on anything else.
Json checked_layouts(const Json& layouts) {
    // One malformed entry rejects the whole file, so callers can use any entry as a list of
    // strings without further checks.
    if (!layouts.is_object()) throw JsonFileError("The column layouts are not a JSON object.");
    for (const auto& [kind, keys] : layouts.items()) {
        if (!keys.is_array()) throw JsonFileError("Column layout '" + kind + "' is not a list.");
        for (const Json& key : keys)
            if (!key.is_string()) throw JsonFileError("Column layout '" + kind + "' holds a non-text key.");
    }
    return layouts;
}

// The readable layouts; none when the file is missing, or after a damaged one was set aside.
Json readable_layouts(const std::filesystem::path& path) {
    Json layouts = Json::object();
    // The result is assigned only after checking succeeds; on a failure the caller gets the empty
    // object, never a partly checked one.
    read_user_json(
        path, COLUMN_LAYOUTS, [&layouts](const Json& document) { layouts = checked_layouts(document); },
        [](const std::exception& error) { log().exception("Unable to read the results column layouts", error); });
    return layouts;
}

}  // namespace

ResultsColumnLayoutStore::ResultsColumnLayoutStore(std::filesystem::path path) : m_path(std::move(path)) {}

std::optional<std::vector<std::string>> ResultsColumnLayoutStore::load(const std::string& window_kind) const {
    const Json layouts = readable_layouts(m_path);
    const auto found = layouts.find(window_kind);
    // No entry and an empty list differ: the first returns nothing, the second an empty vector of
    // keys.
    if (found == layouts.end()) return std::nullopt;
    std::vector<std::string> keys;
    for (const Json& key : *found) keys.push_back(key.get<std::string>());
    return keys;
}

void ResultsColumnLayoutStore::save(const ResultsColumnLayout& layout) const {
    // Starts from what is on disk so that the other kinds' layouts survive the write.
    Json layouts = readable_layouts(m_path);
    Json keys = Json::array();
    for (const std::string& key : layout.keys) keys.push_back(key);
    layouts[layout.window_kind] = std::move(keys);
    write_json_atomic(m_path, layouts, true);
}

void ResultsColumnLayoutStore::reset(const std::string& window_kind) const {
    Json layouts = readable_layouts(m_path);
    // Nothing was saved for this kind, so the file is neither created nor rewritten.
    if (layouts.erase(window_kind) == 0) return;
    write_json_atomic(m_path, layouts, true);
}

}  // namespace corvane
