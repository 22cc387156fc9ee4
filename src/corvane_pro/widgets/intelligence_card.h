// The floating help card of a metric. It fades in while the pointer is over any widget bound
// to it, stays open while the pointer moves from the metric into the card, and fades out
// shortly after the pointer has left both. It is its own top-level tool window that never
// takes the focus, and lives as long as its parent. GUI thread only.
#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

#include "corvane_pro/widgets/intelligence_card_content.h"

class QPropertyAnimation;

namespace corvane {

// Where the card goes, in global coordinates: centred under the trigger, above it when there
// is no room below, and kept 12 px inside the available area (the top and left edges win on
// an area too small for the card).
QPoint intelligence_card_position(const QRect& trigger, const QSize& card, const QRect& available);

class IntelligenceCard final : public QFrame {
    Q_OBJECT
public:
    static constexpr int WIDTH = 340;
    static constexpr int HEIGHT = 240;  // grows when the texts need more in the fonts at hand
    static constexpr int CLOSE_DELAY_MS = 140;
    static constexpr int FADE_MS = 150;

    // Says whether the pointer is over the part of the trigger that opens the card.
    using HitTest = std::function<bool(QWidget* trigger)>;

    explicit IntelligenceCard(IntelligenceCardContent content, QWidget* parent = nullptr);

    // Watches the widgets (skipping absent and already bound ones) with one hit test for all
    // of them; returns the card so construction and binding read as one expression.
    IntelligenceCard* bind(QWidget* widget, HitTest hit_test = {});
    IntelligenceCard* bind(const std::vector<QWidget*>& widgets, HitTest hit_test = {});

    // Places the card near the trigger and fades it in.
    void show_for(QWidget* trigger);

    const IntelligenceCardContent& content() const { return m_content; }
    std::vector<QWidget*> triggers() const;
    QWidget* active_trigger() const { return m_active_trigger; }
    bool pointer_in_card() const { return m_pointer_in_card; }
    bool pointer_in_trigger() const { return m_pointer_in_trigger; }
    const QTimer& close_timer() const { return m_close_timer; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Hidden without a fade, the pointer flags cleared.
    void _hide_at_once();
    struct Binding {
        QPointer<QWidget> widget;
        HitTest hit_test;
    };

    void _build_layout();
    void _on_close_timer();
    void _on_fade_finished();
    void _fade_to(double opacity);

    const IntelligenceCardContent m_content;
    std::vector<Binding> m_bindings;
    QPointer<QWidget> m_active_trigger;
    bool m_pointer_in_card = false;
    bool m_pointer_in_trigger = false;
    QTimer m_close_timer;
    QPropertyAnimation* m_fade = nullptr;
};

}  // namespace corvane
