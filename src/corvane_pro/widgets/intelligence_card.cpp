/*
 * Shows a floating card next to whichever bound widget the pointer is over, and fades it out after
 * the pointer has left. An event filter on the bound widgets and the card's own enter and leave
 * events keep two flags, one for the trigger and one for the card. Leaving either starts a single
 * close timer, and entering the other stops it, which lets the pointer cross the gap between them.
 * One opacity animation serves both directions, and the card is hidden only when a fade has ended
 * near zero.
 */
#include "corvane_pro/widgets/intelligence_card.h"

#include <QCursor>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/labels.h"

namespace corvane {

namespace {

// Both the distance between trigger and card and the margin kept to the edges of the available
// area.
constexpr int GAP = 12;

// The selectors rely on the object names given in _build_layout; a label renamed there loses its
// style without any error.
QString card_style() {
    return QStringLiteral(
               "QFrame#intelligenceCard { background-color: rgba(7, 24, 39, 242); border: 1px solid %1;"
               " border-radius: 16px; }"
               "QLabel#intelligenceCardTitle { color: %2; font-size: 17px; font-weight: 900; }"
               "QLabel#intelligenceCardExplanation { color: #D7E2EC; font-size: 13px; font-weight: 600; }"
               "QLabel#intelligenceCardGuideLabel { color: %3; font-size: 11px; font-weight: 900;"
               " letter-spacing: .5px; }"
               "QLabel#intelligenceCardGuide { color: #C4D2DE; font-size: 12px; font-weight: 700; }"
               "QLabel#intelligenceCardFooter { color: %4; font-size: 10px; font-weight: 700; }")
        .arg(COLORS["border_bright"], COLORS["text"], COLORS["blue"], COLORS["muted"]);
}

// Moves count as well as entering, because a hit test can change its answer while the pointer
// stays inside the same widget.
bool is_pointer_over(QEvent::Type type) {
    return type == QEvent::Enter || type == QEvent::HoverEnter || type == QEvent::MouseMove ||
           type == QEvent::HoverMove;
}

}  // namespace

// Example on a 1920 by 1080 area at the origin, with a 340 by 240 card and a 100 by 40 trigger at
// (900, 900): below it y would be 939 + 12 = 951, and 951 + 240 passes the bottom at 1079, so the
// card goes above at 900 - 240 - 12 = 648. x is 949 - 170 = 779, and the clamps change neither.
QPoint intelligence_card_position(const QRect& trigger, const QSize& card, const QRect& available) {
    int x = trigger.center().x() - card.width() / 2;
    int y = trigger.bottom() + GAP;
    if (y + card.height() > available.bottom()) y = trigger.top() - card.height() - GAP;
    x = std::max(std::min(x, available.right() - card.width() - GAP), available.left() + GAP);
    y = std::max(std::min(y, available.bottom() - card.height() - GAP), available.top() + GAP);
    return {x, y};
}

IntelligenceCard::IntelligenceCard(IntelligenceCardContent content, QWidget* parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_content(std::move(content)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setObjectName(QStringLiteral("intelligenceCard"));
    setFixedSize(WIDTH, HEIGHT);
    setMouseTracking(true);
    setStyleSheet(card_style());
    _build_layout();
    // 340 by 240 holds the texts in the design's fonts; where the machine's fonts run wider
    // the card grows downwards instead of cutting its text off.
    ensurePolished();
    // Measured after ensurePolished, once the style sheet's font sizes apply; earlier the layout
    // would be measured with the default fonts. Texts that need 262 px give 262, texts that need
    // 210 keep 240.
    setFixedHeight(std::max(HEIGHT, layout()->totalHeightForWidth(WIDTH)));

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(30);
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0, 0, 0, 210));
    setGraphicsEffect(shadow);

    m_close_timer.setSingleShot(true);
    m_close_timer.setInterval(CLOSE_DELAY_MS);
    connect(&m_close_timer, &QTimer::timeout, this, &IntelligenceCard::_on_close_timer);

    // Parented to the card and reused for each fade, so a fade in and a fade out never run against
    // each other.
    m_fade = new QPropertyAnimation(this, "windowOpacity", this);
    m_fade->setDuration(FADE_MS);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QPropertyAnimation::finished, this, &IntelligenceCard::_on_fade_finished);
    hide();
}

void IntelligenceCard::_build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 17, 20, 14);
    layout->setSpacing(9);

    auto* title_row = new QHBoxLayout;
    // A long title wraps beside the badge rather than running under it.
    title_row->addWidget(named_label(m_content.title, "intelligenceCardTitle", this, true), 1);
    title_row->addStretch();
    auto* badge = named_label(QStringLiteral("INTELLIGENCE"), "intelligenceCardBadge", this, false);
    badge->setStyleSheet(QStringLiteral("color: %1; background: #0C2D49; border: 1px solid %2; border-radius: 8px;"
                                        " padding: 4px 7px; font-size: 9px; font-weight: 900;")
                             .arg(COLORS["blue"], COLORS["border"]));
    title_row->addWidget(badge, 0, Qt::AlignVCenter);
    layout->addLayout(title_row);
    // Left out altogether when empty, so no blank line or extra spacing remains under the title.
    if (!m_content.shown_as.isEmpty()) {
        auto* shown_as = named_label(m_content.shown_as, "intelligenceCardShownAs", this, true);
        shown_as->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 800;").arg(COLORS["blue"]));
        layout->addWidget(shown_as);
    }

    layout->addWidget(named_label(m_content.explanation, "intelligenceCardExplanation", this, true));
    layout->addWidget(named_label(QStringLiteral("SCORE GUIDE"), "intelligenceCardGuideLabel", this, false));
    layout->addWidget(named_label(m_content.score_guide, "intelligenceCardGuide", this, true));
    // Takes up the spare height, which keeps the footer at the bottom edge.
    layout->addStretch(1);
    layout->addWidget(named_label(m_content.footer, "intelligenceCardFooter", this, true));
}

IntelligenceCard* IntelligenceCard::bind(QWidget* widget, HitTest hit_test) {
    return bind(std::vector<QWidget*>{widget}, std::move(hit_test));
}

// Each new binding gets its own copy of the hit test. A widget bound before keeps its first test,
// even when this call brings another one.
IntelligenceCard* IntelligenceCard::bind(const std::vector<QWidget*>& widgets, HitTest hit_test) {
    for (QWidget* widget : widgets) {
        if (widget == nullptr) continue;
        const bool bound = std::any_of(m_bindings.begin(), m_bindings.end(),
                                       [widget](const Binding& binding) { return binding.widget == widget; });
        if (bound) continue;
        // Without tracking, moves arrive only while a button is held, and the hit test would not
        // be asked again as the pointer wanders over the widget.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        m_bindings.push_back({widget, hit_test});
    }
    return this;
}

std::vector<QWidget*> IntelligenceCard::triggers() const {
    std::vector<QWidget*> result;
    // Bindings are not removed when their widget is destroyed; the QPointer turns null and the
    // entry is skipped.
    for (const Binding& binding : m_bindings)
        if (binding.widget) result.push_back(binding.widget);
    return result;
}

bool IntelligenceCard::eventFilter(QObject* watched, QEvent* event) {
    const auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                                    [watched](const Binding& binding) { return binding.widget == watched; });
    if (found == m_bindings.end()) return QFrame::eventFilter(watched, event);
    QWidget* trigger = found->widget;
    const QEvent::Type type = event->type();
    if (is_pointer_over(type)) {
        // Without a hit test the whole widget opens the card.
        m_pointer_in_trigger = !found->hit_test || found->hit_test(trigger);
        if (m_pointer_in_trigger) {
            m_active_trigger = trigger;
            m_close_timer.stop();
            show_for(trigger);
        } else if (!m_close_timer.isActive()) {
            // Not restarted on every move: the card closes 140 ms after the pointer left the hot part.
            m_close_timer.start();
        }
    } else if (type == QEvent::Leave || type == QEvent::HoverLeave) {
        m_pointer_in_trigger = false;
        // Starts the full delay again. If the pointer reaches neither the card nor a trigger, the
        // card begins to fade after 140 ms and is hidden about 150 ms later.
        m_close_timer.start();
    }
    return QFrame::eventFilter(watched, event);  // never consumed
}

// Runs on each move over a trigger's hot part, so it has to cope with a card already on show: it
// is placed again and raised, and its opacity carries on from where it is.
void IntelligenceCard::show_for(QWidget* trigger) {
    if (trigger == nullptr) return;
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // The pointer can be outside the known screens, so the trigger's screen comes next, and a
    // fixed rectangle if there is none either.
    if (screen == nullptr) screen = trigger->screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    const QRect trigger_rect(trigger->mapToGlobal(QPoint(0, 0)), trigger->size());
    move(intelligence_card_position(trigger_rect, size(), available));
    if (isHidden()) {
        // Made transparent before show(), or the card would flash at its last opacity before the
        // fade begins.
        setWindowOpacity(0.0);
        show();
    }
    raise();
    _fade_to(1.0);
}

void IntelligenceCard::_fade_to(double opacity) {
    m_fade->stop();
    // Starting from the current opacity avoids a jump when the direction changes: a card at 0.4 on
    // its way out comes back from 0.4, not from 0.
    m_fade->setStartValue(windowOpacity());
    m_fade->setEndValue(opacity);
    m_fade->start();
}

void IntelligenceCard::_on_close_timer() {
    // The flags are tested again when the delay is over, since only their state at that moment
    // decides whether to close.
    if (m_pointer_in_card || m_pointer_in_trigger) return;
    _fade_to(0.0);
}

void IntelligenceCard::_on_fade_finished() {
    // Both directions end here, so the opacity tells them apart: a fade in ends at 1.0 and leaves
    // the card shown.
    if (windowOpacity() <= 0.01 && !m_pointer_in_card && !m_pointer_in_trigger) hide();
}

void IntelligenceCard::enterEvent(QEnterEvent* event) {
    m_pointer_in_card = true;
    // Cancels the close that leaving the trigger had started.
    m_close_timer.stop();
    QFrame::enterEvent(event);
}

void IntelligenceCard::leaveEvent(QEvent* event) {
    m_pointer_in_card = false;
    m_close_timer.start();
    QFrame::leaveEvent(event);
}

void IntelligenceCard::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    // A translucent frameless window does not reliably paint a style-sheet background, so the
    // opaque panel is drawn here; only the area outside the rounded corners stays clear.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(COLORS.color("blue"), 1.25));
    painter.setBrush(QColor(0x0A, 0x1D, 0x2F));
    // Inset by 1 px so that the 1.25 px outline, which is centred on the path, is not cut off at
    // the window's edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 15, 15);
}

}  // namespace corvane
