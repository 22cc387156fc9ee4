/*
 * Turns a stored window placement into a usable rectangle and moves placements to and from a JSON
 * file. load gives either a complete placement or nothing, fit_window_geometry picks a screen and
 * then clamps the size before the position, and save writes the same six keys that load reads. The
 * fitting code shares no state with the store, which holds just its path.
 */
#include "corvane_pro/services/window_state.h"

#include <algorithm>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/user_files.h"

namespace corvane {

namespace {

int whole_number(const Json& data, const char* key) {
    const Json& value = data.at(key);
    // A fraction such as 12.5 is refused here instead of being cut to 12 by get; a missing key has
    // already thrown in at.
    if (!value.is_number_integer()) throw std::invalid_argument(std::string("not a whole number: ") + key);
    return value.get<int>();
}

// The result points into screens, so it is valid just while that vector is unchanged.
const ScreenArea* screen_for(const WindowPlacement& saved, const std::vector<ScreenArea>& screens) {
    for (const ScreenArea& screen : screens)
        if (!saved.screen.empty() && screen.name == saved.screen) return &screen;
    const QPoint centre = saved.rect().center();
    for (const ScreenArea& screen : screens)
        if (screen.available.contains(centre)) return &screen;
    return screens.empty() ? nullptr : &screens.front();
}

// The start of a span of `length` inside [low, low + room), moved as little as possible; a span
// longer than the room starts at `low`.
int fit_start(int start, int length, int low, int room) { return std::clamp(start, low, std::max(low, low + room - length)); }

}  // namespace

QRect fit_window_geometry(const WindowPlacement& saved, const std::vector<ScreenArea>& screens, const QSize& minimum) {
    const ScreenArea* screen = screen_for(saved, screens);
    if (screen == nullptr)
        return {saved.x, saved.y, std::max(saved.width, minimum.width()), std::max(saved.height, minimum.height())};
    const QRect area = screen->available;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires: a minimum of 1000 on an area 800 wide gives 1000.
    const int width = std::clamp(saved.width, minimum.width(), std::max(minimum.width(), area.width()));
    const int height = std::clamp(saved.height, minimum.height(), std::max(minimum.height(), area.height()));
    // Needs the clamped sizes: x 1800 with width 800 on an area from 0 to 1920 becomes 1120.
    return {fit_start(saved.x, width, area.x(), area.width()), fit_start(saved.y, height, area.y(), area.height()), width, height};
}

WindowStateStore::WindowStateStore(std::filesystem::path path) : m_path(std::move(path)) {}

std::optional<WindowPlacement> WindowStateStore::load() const {
    static const UserFileKind kind{"the saved window position", "The window opens at its default place this time."};
    std::optional<WindowPlacement> placement;
    read_user_json(
        m_path, kind,
        [&placement](const Json& data) {
            // The assignment happens after all six values are read, so a throw leaves placement
            // empty.
            placement = WindowPlacement{whole_number(data, "x"), whole_number(data, "y"), whole_number(data, "width"),
                                        whole_number(data, "height"), data.at("maximized").get<bool>(),
                                        data.value("screen", std::string())};
        },
        [this](const std::exception& error) {
            get_logger("corvane_pro.window").warning("Window state could not be read from {}: {}", m_path.string(), error.what());
        });
    // Negative x and y stay allowed, since a screen can lie left of or above the primary one.
    if (placement && (placement->width <= 0 || placement->height <= 0)) return std::nullopt;
    return placement;
}

void WindowStateStore::save(const WindowPlacement& placement) const {
    Json data = Json::object();
    data["x"] = placement.x;
    data["y"] = placement.y;
    data["width"] = placement.width;
    data["height"] = placement.height;
    data["maximized"] = placement.maximized;
    data["screen"] = placement.screen;
    if (m_path.has_parent_path()) std::filesystem::create_directories(m_path.parent_path());
    write_json_atomic(m_path, data);
}

}  // namespace corvane
