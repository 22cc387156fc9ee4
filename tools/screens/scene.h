// The screen renderer's registration API. A scene is one picture: a screen, a dialog or a
// message box built from the rendered payload, optionally put in an open state (a help card
// shown, a popover revealed, a menu open). Every scene is one entry of the table in
// scenes.cpp. GUI thread only.
#pragma once

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/models/morning.h"
#include "corvane_pro/screens/command_center_screen.h"
#include "corvane_pro/screens/morning_intelligence_screen.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {
class CorvaneMainWindow;
}

namespace corvane::screens {

// What a scene's factory builds from. One context serves every scene of a run.
class SceneContext {
public:
    virtual ~SceneContext() = default;

    // The briefing of the rendered payload, and the payload itself (its rows scored).
    virtual const MorningIntelligenceData& data() const = 0;
    virtual const Json& payload() const = 0;
    // The screener figures kept beside the rendered payload's file; empty when it has none.
    virtual const ScreenerFigureTable& figures() const = 0;
    // The main window, on a private per-user folder with no keys and no saved scan but the
    // rendered payload; parent of every dialog, host of every screen.
    virtual CorvaneMainWindow& window() = 0;
    // Command Center callbacks that do nothing, every action given (so each button shows as it
    // does once the window wires it), with the window's market and a selector that accepts
    // every choice.
    virtual CommandCenterCallbacks command_center_callbacks() = 0;
    // The same for the Market Intelligence screen, with the window's Corvane List.
    virtual MorningScreenCallbacks morning_callbacks() = 0;
    // The window (and screen) size of this run.
    virtual QSize size() const = 0;

    // Keeps an object a factory needs (a store a dialog refers to) alive until the scene has
    // been rendered.
    template <typename T, typename... Args>
    T& own(Args&&... args) {
        auto object = std::make_shared<T>(std::forward<Args>(args)...);
        m_owned.push_back(object);
        return *object;
    }
    void release_owned() { m_owned.clear(); }

private:
    std::vector<std::shared_ptr<void>> m_owned;
};

enum class SceneKind {
    Screen,  // shown in the main window's screen stack, menus and status bar around it
    Window,  // a top-level of its own (dialog, message box) over the main window
};

struct Scene {
    std::string name;  // files "{name}-{W}x{H}.png" and ".json"
    SceneKind kind;
    // Builds the widget; the renderer shows it, and deletes it afterwards.
    std::function<QWidget*(SceneContext& context)> build;
    // Optional: puts the shown widget in an open state before the picture is taken.
    std::function<void(QWidget& widget, SceneContext& context)> open = {};
};

// Every registered scene, in rendering order (scenes.cpp).
const std::vector<Scene>& scene_table();

}  // namespace corvane::screens
