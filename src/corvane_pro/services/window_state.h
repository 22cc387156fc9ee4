// Where the main window sat on the desktop when it was last closed, kept in "window_state.json"
// in the settings folder so the next start opens in the same place, and the rule that fits a
// saved place onto the screens there are now. Values and pure functions: any thread; the store
// is used by the main window on the GUI thread.
#pragma once

#include <QRect>
#include <QSize>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvane {

inline constexpr const char* WINDOW_STATE_FILE = "window_state.json";

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    std::string screen;  // the name of the screen it was on; empty when unknown

    QRect rect() const { return {x, y, width, height}; }
    bool operator==(const WindowPlacement&) const = default;
};

// A screen as the window may use it: its name and its available area (without task bars).
struct ScreenArea {
    std::string name;
    QRect available;
};

// The saved place fitted onto today's screens: the screen of that name if it is still there,
// else the one holding the window's centre, else the first; the size kept between the window's
// minimum and that screen's area (never below the minimum), and the window moved as little as
// needed to lie on the screen. No screens: the saved rectangle, at least the minimum size.
QRect fit_window_geometry(const WindowPlacement& saved, const std::vector<ScreenArea>& screens, const QSize& minimum);

class WindowStateStore final {
public:
    explicit WindowStateStore(std::filesystem::path path);

    const std::filesystem::path& path() const { return m_path; }

    // The saved place; nothing when the file is missing, cannot be read or holds no usable
    // size (an unreadable file is logged). Never fails.
    std::optional<WindowPlacement> load() const;
    // Writes through "{name}.tmp"; a write failure is thrown.
    void save(const WindowPlacement& placement) const;

private:
    std::filesystem::path m_path;
};

}  // namespace corvane
