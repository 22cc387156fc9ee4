#include "corvane_pro/services/results_column_layout.h"

#include <system_error>
#include <utility>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.results_columns");
    return logger;
}

// The whole file as an object; an empty one when it is missing. Throws when it cannot be read
// or is not an object of key lists.
Json read_layouts(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return Json::object();
    Json layouts = read_json_file(path);
    if (!layouts.is_object()) throw JsonFileError("Column layouts are not a JSON object: " + path.string());
    for (const auto& [kind, keys] : layouts.items()) {
        if (!keys.is_array()) throw JsonFileError("Column layout '" + kind + "' is not a list: " + path.string());
        for (const Json& key : keys)
            if (!key.is_string()) throw JsonFileError("Column layout '" + kind + "' holds a non-text key: " + path.string());
    }
    return layouts;
}

void set_aside(const std::filesystem::path& path) {
    std::filesystem::path aside = path;
    aside += ".damaged";
    std::error_code error;
    std::filesystem::rename(path, aside, error);
    if (error) log().error("Could not move the damaged column layouts aside: {}", error.message());
    else log().warning("Damaged column layouts moved aside to {}", aside.string());
}

// The readable layouts, after moving a damaged file aside.
Json readable_layouts(const std::filesystem::path& path) {
    try {
        return read_layouts(path);
    } catch (const std::exception& error) {
        log().exception("Unable to read the results column layouts", error);
        set_aside(path);
        return Json::object();
    }
}

}  // namespace

ResultsColumnLayoutStore::ResultsColumnLayoutStore(std::filesystem::path path) : m_path(std::move(path)) {}

std::optional<std::vector<std::string>> ResultsColumnLayoutStore::load(const std::string& window_kind) const {
    const Json layouts = readable_layouts(m_path);
    const auto found = layouts.find(window_kind);
    if (found == layouts.end()) return std::nullopt;
    std::vector<std::string> keys;
    for (const Json& key : *found) keys.push_back(key.get<std::string>());
    return keys;
}

void ResultsColumnLayoutStore::save(const ResultsColumnLayout& layout) const {
    Json layouts = readable_layouts(m_path);
    Json keys = Json::array();
    for (const std::string& key : layout.keys) keys.push_back(key);
    layouts[layout.window_kind] = std::move(keys);
    write_json_atomic(m_path, layouts, true);
}

void ResultsColumnLayoutStore::reset(const std::string& window_kind) const {
    Json layouts = readable_layouts(m_path);
    if (layouts.erase(window_kind) == 0) return;
    write_json_atomic(m_path, layouts, true);
}

}  // namespace corvane
