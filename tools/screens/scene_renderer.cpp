/*
 * Takes one scene through a fixed course: build its widget, show it, run its open action, collect
 * the other visible top-levels, write the files, then clear everything away. Screen scenes pass
 * through the main window's router under one shared name, while window scenes stand as top-levels
 * of their own. Geometry is read only after animations, exposure and layouts have come to rest,
 * since the picture and the widget list must describe the same state. Disposal runs on success and
 * on failure alike, because the next scene uses the same main window and context.
 */
#include "scene_renderer.h"

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QWindow>
#include <algorithm>

#include "corvane_pro/core/window.h"
#include "corvane_pro/navigation/router.h"
#include "scene_actions.h"
#include "widget_inventory.h"

namespace corvane::screens {

namespace {

// Shared by all screen scenes: show_scene registers the widget under it and dispose removes it,
// which frees the name for the next scene.
const QString SCENE_SCREEN = QStringLiteral("renderer_scene");

// Falls back from the widget's own screen to the primary one, then to a fixed 1920x1080 area, so
// callers get a usable rectangle even without a screen.
QRect available_area(const QWidget& widget) {
    const QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(QPoint(0, 0), QSize(1920, 1080));
}

// Every other shown top-level (popups, help cards, boxes the scene opened), in creation order.
std::vector<QWidget*> overlays(const QWidget& base, const QWidget& window) {
    // The main window is left out even when it is not the base, so it is not painted over the
    // picture of a window scene.
    std::vector<QWidget*> result;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &base && top != &window && top->isVisible()) result.push_back(top);
    return result;
}

// Widgets without a native window handle count as exposed, since there is nothing to wait for, and
// an empty list passes at once. A window that stays unexposed ends in a SceneError from
// settle_until.
void wait_exposed(const std::vector<QWidget*>& windows) {
    settle_until(
        [&windows] {
            return std::all_of(windows.begin(), windows.end(), [](QWidget* w) {
                return w->windowHandle() == nullptr || w->windowHandle()->isExposed();
            });
        },
        "the exposure of every window");
}

// Lays out every shown window now, whatever a busy machine left queued, so the picture and
// the widget list see the final geometry.
void settle_layouts(QWidget& base, const std::vector<QWidget*>& others) {
    // Activating one layout can post requests for others, hence the alternation of delivery and
    // activation; the last delivery after the loop handles what the third round posted.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        for (QWidget* window : others)
            if (window->layout() != nullptr) window->layout()->activate();
        if (base.layout() != nullptr) base.layout()->activate();
    }
    QCoreApplication::sendPostedEvents();
}

// Paints each overlay at its offset from the base's top-left corner: with the base at (100, 50)
// and a popup at (340, 210), the popup lands at (240, 160). The image keeps the base's size, so
// parts of an overlay beyond its edges are cut off.
QImage compose(QWidget& base, const std::vector<QWidget*>& others) {
    QImage image = base.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QPoint origin = base.mapToGlobal(QPoint(0, 0));
    for (QWidget* other : others) painter.drawPixmap(other->mapToGlobal(QPoint(0, 0)) - origin, other->grab());
    return image;
}

// The whole content of the screen's tallest scroll area whose content does not fit its view.
QImage full_page(QWidget& widget) {
    // Stays null when no visible area overflows, and the caller then gets a null image and writes
    // no page file.
    QScrollArea* tallest = nullptr;
    for (auto* scroll : widget.findChildren<QScrollArea*>()) {
        if (!scroll->isVisible() || scroll->widget() == nullptr) continue;
        // One pixel of excess is tolerated: content 801 high in a view of 800 is skipped, 802
        // counts.
        if (scroll->widget()->height() <= scroll->viewport()->height() + 1) continue;
        if (tallest == nullptr || scroll->widget()->height() > tallest->widget()->height()) tallest = scroll;
    }
    // Grabbing the content widget rather than the scroll area yields its full height, including
    // what is scrolled away.
    return tallest != nullptr ? tallest->widget()->grab().toImage() : QImage();
}

// Optional keys are written only when they carry something, so a missing "problem", "scrolled_out"
// or "cells" means none, and readers must not expect them.
Json entry_json(const InventoryEntry& entry) {
    Json item = Json::object();
    item["class"] = entry.class_name.toStdString();
    item["object_name"] = entry.object_name.toStdString();
    item["text"] = entry.text.toStdString();
    item["tooltip"] = entry.tooltip.toStdString();
    item["geometry"] = {entry.geometry.x(), entry.geometry.y(), entry.geometry.width(), entry.geometry.height()};
    item["fits"] = entry.fits;
    if (!entry.problem.isEmpty()) item["problem"] = entry.problem.toStdString();
    if (entry.scrolled_out) item["scrolled_out"] = true;
    if (!entry.described_text.isEmpty()) item["described_text"] = entry.described_text.toStdString();
    if (!entry.cells.empty()) {
        Json cells = Json::array();
        for (const CellEntry& cell : entry.cells) {
            Json one = Json::object();
            one["row"] = cell.row;
            one["column"] = cell.column;
            one["text"] = cell.text.toStdString();
            one["fits"] = cell.fits;
            if (!cell.problem.isEmpty()) one["problem"] = cell.problem.toStdString();
            cells.push_back(one);
        }
        item["cells"] = cells;
    }
    if (!entry.columns_out_of_view.empty()) item["columns_out_of_view"] = entry.columns_out_of_view;
    return item;
}

// Only ever shrinks: with a limit of 800, an image 1600 wide is halved, one 600 wide stays as it
// is, and 0 turns scaling off.
void save(const QImage& image, const std::filesystem::path& path, int scale_to_width) {
    const QImage shown = scale_to_width > 0 && image.width() > scale_to_width
                             ? image.scaledToWidth(scale_to_width, Qt::SmoothTransformation)
                             : image;
    if (!shown.save(QString::fromStdString(path.string()))) throw SceneError("cannot write " + path.string());
}

// Shows the scene's widget and returns the top-level whose picture is taken.
QWidget* show_scene(const Scene& scene, QWidget* widget, SceneContext& context) {
    CorvaneMainWindow& window = context.window();
    if (scene.kind == SceneKind::Screen) {
        window.router()->add_named_screen(SCENE_SCREEN, widget);
        window.router()->show_screen(SCENE_SCREEN);
        return &window;
    }
    // As on a display of the run's size: a window larger than the screen is limited to it
    // (never below its own minimum size).
    widget->show();
    // The cut keeps the minimum size: 1400x900 on a 1280x720 area with a minimum of 1300x600 is
    // bounded to 1280x720, then widened to 1300x720.
    const QRect area = available_area(window);
    if (widget->width() > area.width() || widget->height() > area.height()) {
        widget->resize(widget->size().boundedTo(area.size()).expandedTo(widget->minimumSize()));
        widget->move(area.topLeft());
    }
    return widget;
}

void dispose(const Scene& scene, QWidget* widget, SceneContext& context) {
    // Turns null if hiding the top-levels destroys the widget, which keeps the delete below from
    // running twice.
    QPointer<QWidget> guard(widget);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &context.window() && top->isVisible()) top->hide();
    if (scene.kind == SceneKind::Screen)
        context.window().router()->remove_screens(SCENE_SCREEN);
    else if (guard)
        delete guard.data();
    // Carries out pending deleteLater calls now, before the context lets go of the objects that
    // the scene's widgets may still use.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    context.release_owned();
    settle();
}

}  // namespace

std::string scene_file_stem(const std::string& name, QSize size) {
    return name + "-" + std::to_string(size.width()) + "x" + std::to_string(size.height());
}

SceneResult render_scene(const Scene& scene, SceneContext& context, const RenderOptions& options) {
    QWidget* widget = scene.build(context);
    SceneResult result;
    try {
        QWidget* base = show_scene(scene, widget, context);
        settle();
        // The base must be on screen before the open action runs, as popups are placed relative to
        // it.
        wait_exposed({base});
        if (scene.open) scene.open(*widget, context);
        settle();
        // Collected after the open action, because that is what creates most overlays; their
        // exposure then needs a wait of its own.
        const std::vector<QWidget*> others = overlays(*base, context.window());
        wait_exposed(others);
        settle_layouts(*base, others);

        const std::string stem = scene_file_stem(scene.name, context.size());
        save(compose(*base, others), options.out / (stem + ".png"), options.scale_to_width);
        if (options.scale_to_width == 0) {
            const QImage page = scene.kind == SceneKind::Screen ? full_page(*widget) : QImage();
            if (!page.isNull()) save(page, options.out / (stem + "-page.png"), 0);
            // The same origin as in compose, so the inventory is taken relative to the picture's
            // top-left corner for the base and the overlays alike.
            const QPoint origin = base->mapToGlobal(QPoint(0, 0));
            Json list = Json::array();
            std::vector<QWidget*> windows{base};
            windows.insert(windows.end(), others.begin(), others.end());
            for (QWidget* shown : windows) {
                for (const InventoryEntry& entry : inventory(*shown, origin, available_area(*shown))) {
                    list.push_back(entry_json(entry));
                    ++result.widgets;
                    if (entry.fits) continue;
                    // The counter is compared before it is raised, so only the first misfit sets
                    // the text while later ones just count.
                    if (result.misfits++ == 0)
                        result.first_problem =
                            (entry.object_name.isEmpty() ? entry.class_name : entry.object_name).toStdString() + ": " +
                            entry.problem.toStdString();
                }
            }
            write_text_atomic(options.out / (stem + ".json"), dump_json(list) + "\n");
        }
    } catch (...) {
        // Clears up before passing the original exception on, so a failed scene does not stay in
        // the main window.
        dispose(scene, widget, context);
        throw;
    }
    dispose(scene, widget, context);
    return result;
}

}  // namespace corvane::screens
