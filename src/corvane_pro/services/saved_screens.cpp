/*
 * Keeps named screens, each a filter with columns and an optional sort, in one JSON file, and
 * falls back to built-in presets when that file is absent or unusable. The changing operations
 * load the full list, edit it and give it to save_all, which checks the names and writes
 * everything. Names are unique regardless of ASCII case and surrounding blanks, both on loading
 * and on saving. The first change made without a file therefore writes the presets out too, and
 * from then on they are ordinary entries.
 */
#include "corvane_pro/services/saved_screens.h"

#include <QDateTime>
#include <algorithm>
#include <system_error>

#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/user_files.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

// Written by save_all; load goes by the shape of the document and does not consult this number.
constexpr int FILE_VERSION = 1;

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.saved_screens");
    return logger;
}

// The test for equality of names throughout: " Unusual Volume " matches "unusual volume", but only
// ASCII letters are folded, so "É" and "é" stay different.
bool same_name(std::string_view a, std::string_view b) {
    return to_lower_ascii(trim_whitespace(a)) == to_lower_ascii(trim_whitespace(b));
}

std::string checked_name(std::string_view name) {
    std::string trimmed = trim_whitespace(name);
    if (trimmed.empty()) throw SavedScreenError("A saved screen needs a name.");
    return trimmed;
}

// Compares each name with those before it, so each pair is tested once and the error quotes the
// later of the two.
void check_names(const std::vector<SavedScreen>& screens) {
    for (std::size_t i = 0; i < screens.size(); ++i) {
        checked_name(screens[i].name);
        for (std::size_t j = 0; j < i; ++j)
            if (same_name(screens[i].name, screens[j].name))
                throw SavedScreenError("A saved screen named \"" + trim_whitespace(screens[i].name) +
                                       "\" already exists.");
    }
}

// The returned reference points into the given object, so it must be copied before that object
// goes away.
const std::string& string_member(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        throw SavedScreenError(std::string("A saved screen has no text \"") + key + "\".");
    return found->get_ref<const std::string&>();
}

}  // namespace

const std::vector<SavedScreen>& preset_screens() {
    // Built once and shared; load hands out copies, so editing a loaded list never alters the
    // presets.
    static const std::vector<SavedScreen> presets = {
        {"Breakout-ready leaders",
         "breakout:yes vorn >= 75 rs >= 70",
         {"symbol", "company_name", "sector", "price", "change_pct", "vorn_score", "relative_strength",
          "relative_volume", "from_52w_high_pct", "opportunity_tier", "entry_status", "chart"},
         ScreenSort{"vorn_score", true}},
        {"Pullbacks in uptrends",
         "trend >= 60 ret60 > 0 dsma50 > 0 dsma20 <= 1 extended:no",
         {"symbol", "company_name", "sector", "price", "change_pct", "from_sma20_pct", "from_sma50_pct",
          "return_60_session_pct", "trend_score", "vorn_score", "entry_status", "chart"},
         ScreenSort{"from_sma20_pct", false}},
        {"Unusual volume",
         "rvol >= 2 volume >= 500k",
         {"symbol", "company_name", "sector", "price", "change_pct", "gap_pct", "volume", "avg_volume_20",
          "relative_volume", "vorn_score", "institutional_activity_label", "chart"},
         ScreenSort{"relative_volume", true}},
    };
    return presets;
}

Json saved_screen_to_json(const SavedScreen& screen) {
    Json object = Json::object();
    object["name"] = screen.name;
    object["filter"] = screen.filter;
    object["columns"] = screen.columns;
    if (screen.sort) {
        Json sort = Json::object();
        sort["column"] = screen.sort->column;
        sort["descending"] = screen.sort->descending;
        object["sort"] = std::move(sort);
    } else {
        // An explicit null records that there is no sort; saved_screen_from_json reads null and a
        // missing member alike.
        object["sort"] = nullptr;
    }
    return object;
}

SavedScreen saved_screen_from_json(const Json& object) {
    if (!object.is_object()) throw SavedScreenError("A saved screen is not an object.");
    SavedScreen screen;
    // The name may not be blank and is trimmed here, while the filter may be an empty text but
    // must be present.
    screen.name = checked_name(string_member(object, "name"));
    screen.filter = string_member(object, "filter");
    const auto columns = object.find("columns");
    // Missing or null columns leave the list empty; any other type that is not a list is an error.
    if (columns != object.end() && !columns->is_null()) {
        if (!columns->is_array()) throw SavedScreenError("The columns of a saved screen are not a list.");
        for (const Json& column : *columns) {
            if (!column.is_string()) throw SavedScreenError("A column of a saved screen is not a text.");
            screen.columns.push_back(column.get<std::string>());
        }
    }
    const auto sort = object.find("sort");
    if (sort != object.end() && !sort->is_null()) {
        // The order of these tests matters: each member is checked for presence before it is
        // indexed, since indexing a constant object with a missing key is not allowed.
        if (!sort->is_object() || !sort->contains("column") || !(*sort)["column"].is_string() ||
            !sort->contains("descending") || !(*sort)["descending"].is_boolean())
            throw SavedScreenError("The sort of a saved screen is malformed.");
        screen.sort = ScreenSort{(*sort)["column"].get<std::string>(), (*sort)["descending"].get<bool>()};
    }
    return screen;
}

SavedScreenStore::SavedScreenStore(fs::path path)
    : m_path(path.empty() ? settings_dir() / SAVED_SCREENS_FILE : std::move(path)) {}

SavedScreensLoad SavedScreenStore::load() const {
    std::error_code missing;
    // An absent file is the normal first run: presets, no problem text and no path set aside.
    if (!fs::exists(m_path, missing)) return {preset_screens(), {}, {}};
    // Declared outside the try block because the exception is gone by the time the message is put
    // together.
    std::string reason;
    try {
        const Json document = read_json_file(m_path);
        if (!document.is_object() || !document.contains("screens") || !document["screens"].is_array())
            throw SavedScreenError("It holds no list of screens.");
        std::vector<SavedScreen> screens;
        // The file is accepted whole or not at all: one malformed screen, or two with the same
        // name, sends the load to the presets below.
        for (const Json& entry : document["screens"]) screens.push_back(saved_screen_from_json(entry));
        check_names(screens);
        return {std::move(screens), {}, {}};
    } catch (const std::exception& error) {
        reason = error.what();
    }
    SavedScreensLoad result{preset_screens(), {}, {}};
    try {
        // Moving the file away keeps its contents from being overwritten by the next save. The
        // path must be known before the message, which quotes its file name.
        result.set_aside_path = set_aside_unreadable(m_path);
        result.problem = "The saved screens could not be read (" + reason + "). The file was kept as \"" +
                         result.set_aside_path.filename().string() + "\" and the preset screens are shown.";
    } catch (const std::exception& error) {
        // Gives both causes, why the file could not be read and why it could not be moved, and the
        // load still returns the presets.
        result.problem = "The saved screens could not be read (" + reason + ") and the file could not be set aside (" +
                         error.what() + "). The preset screens are shown.";
    }
    // Passed as an argument, not as the format, because the text may contain braces from an error
    // message.
    log().warning("{}", result.problem);
    return result;
}

void SavedScreenStore::save_all(const std::vector<SavedScreen>& screens) const {
    // Checking comes before any writing, so a blank or repeated name leaves the existing file as
    // it was.
    check_names(screens);
    Json document = Json::object();
    document["version"] = FILE_VERSION;
    Json list = Json::array();
    // Each screen is copied so that its name can be trimmed for the file without changing the
    // caller's list.
    for (SavedScreen screen : screens) {
        screen.name = trim_whitespace(screen.name);
        list.push_back(saved_screen_to_json(screen));
    }
    // An empty list is written as such; since the file then exists, the next load returns no
    // screens rather than the presets.
    document["screens"] = std::move(list);
    write_json_atomic(m_path, document);
}

std::vector<SavedScreen> SavedScreenStore::save(const SavedScreen& screen) const {
    SavedScreen saved = screen;
    saved.name = checked_name(screen.name);
    std::vector<SavedScreen> screens = load().screens;
    // Finds a screen of the same name to replace. It keeps its place in the list but takes on the
    // new spelling, so saving "unusual volume" over "Unusual volume" changes the case too.
    const auto existing = std::find_if(screens.begin(), screens.end(), [&saved](const SavedScreen& other) {
        return same_name(other.name, saved.name);
    });
    if (existing != screens.end())
        *existing = saved;
    else
        screens.push_back(saved);
    save_all(screens);
    return screens;
}

std::vector<SavedScreen> SavedScreenStore::rename(std::string_view from, std::string_view to) const {
    // A blank new name is refused before the file is read.
    const std::string new_name = checked_name(to);
    std::vector<SavedScreen> screens = load().screens;
    const auto found = std::find_if(screens.begin(), screens.end(),
                                    [from](const SavedScreen& screen) { return same_name(screen.name, from); });
    if (found == screens.end()) throw SavedScreenError("No saved screen is named \"" + trim_whitespace(from) + "\".");
    // The screen being renamed is left out by address, so a change of case alone, "Unusual volume"
    // to "Unusual Volume", does not clash with itself.
    for (const SavedScreen& other : screens)
        if (&other != &*found && same_name(other.name, new_name))
            throw SavedScreenError("A saved screen named \"" + new_name + "\" already exists.");
    found->name = new_name;
    save_all(screens);
    return screens;
}

std::vector<SavedScreen> SavedScreenStore::remove(std::string_view name) const {
    std::vector<SavedScreen> screens = load().screens;
    // Moves the kept screens to the front in their order and returns the new end; the leftover
    // tail is erased below.
    const auto kept = std::remove_if(screens.begin(), screens.end(),
                                     [name](const SavedScreen& screen) { return same_name(screen.name, name); });
    // No screen had this name: the list is returned unchanged and nothing is written, so a missing
    // file is not created.
    if (kept == screens.end()) return screens;
    screens.erase(kept, screens.end());
    save_all(screens);
    return screens;
}

std::optional<SavedScreen> SavedScreenStore::find(std::string_view name) const {
    // The loop keeps the temporary load result alive until it ends; the match is returned as a
    // copy, so it outlives that list.
    for (const SavedScreen& screen : load().screens)
        if (same_name(screen.name, name)) return screen;
    return std::nullopt;
}

}  // namespace corvane
