/*
 * Turns mouse, wheel and key input into a window of sessions and a crosshair, and paints the chart
 * from them. Zooms, pans and range changes go through set_window, which clips the window to the
 * chart and ends in _changed; that refreshes the accessible description, schedules a repaint and
 * emits window_changed. Nothing about the layout is stored: painting and pointer handling compute
 * the frame anew from the chart, the window and the widget's size.
 */
#include "corvane_pro/widgets/daily_chart_widget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

#include "corvane_pro/widgets/daily_chart_painter.h"

namespace corvane {

namespace {

constexpr double WHEEL_STEP_ZOOM = 0.8;  // one notch in shows 80% of the sessions
constexpr double KEY_ZOOM = 0.8;

}  // namespace

DailyChartWidget::DailyChartWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dailyChart"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Qt does not clear the background first, so the painter has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    _changed();
}

QSize DailyChartWidget::sizeHint() const { return {720, 360}; }
QSize DailyChartWidget::minimumSizeHint() const { return {MIN_WIDTH, MIN_HEIGHT}; }

void DailyChartWidget::set_chart(DailyChart chart, ChartRange range) {
    m_chart = std::move(chart);
    m_crosshair.reset();
    m_pointer_y.reset();
    // Ends a drag in progress: m_drag_window belongs to the old chart, and a button still held
    // would pan the new one from it.
    m_drag_x.reset();
    m_range = range;
    m_window = range_window(m_chart.sessions, range);
    _changed();
}

void DailyChartWidget::set_range(ChartRange range) {
    m_range = range;
    set_window(range_window(m_chart.sessions, range));
}

void DailyChartWidget::set_candles(bool candles) {
    m_candles = candles;
    // Goes through _changed because description() depends on the mode; the levels are not passed
    // to it, so set_levels_shown only repaints.
    _changed();
}

void DailyChartWidget::set_levels_shown(bool shown) {
    m_levels_shown = shown;
    update();
}

void DailyChartWidget::set_window(ChartWindow window) {
    const std::size_t total = m_chart.sessions.size();
    // first is clipped before count, so the unsigned total - first cannot wrap. With 100 sessions,
    // first 90 and count 30 become 90 and 10, while first 120 becomes 100 with count 0.
    window.first = std::min(window.first, total);
    window.count = std::min(window.count, total - window.first);
    m_window = window;
    // An empty window is left out because std::clamp needs a low bound that is not above the high
    // one.
    if (m_crosshair && window.count > 0) m_crosshair = std::clamp(*m_crosshair, window.first, window.last());
    _changed();
}

void DailyChartWidget::set_crosshair(std::optional<std::size_t> session) {
    if (session && *session >= m_chart.sessions.size()) session.reset();
    m_crosshair = session;
    m_pointer_y.reset();
    update();
}

ChartFrame DailyChartWidget::frame() const { return chart_frame(m_chart, m_window, QSizeF(size())); }

QString DailyChartWidget::readout_text() const {
    if (m_chart.sessions.empty()) return {};
    return QString::fromStdString(
        chart_readout_text(m_chart.sessions, m_crosshair.value_or(m_chart.sessions.size() - 1)));
}

QString DailyChartWidget::description() const {
    return QString::fromStdString(chart_description(m_chart, m_window.first, m_window.count, m_candles));
}

QString DailyChartWidget::described_text() const {
    QStringList lines{description(), readout_text()};
    for (const MovingAverage& average : m_chart.averages)
        if (average.has_values()) lines << QStringLiteral("SMA %1").arg(average.period);
    if (m_levels_shown)
        for (const ChartLevel& level : m_chart.levels) lines << QString::fromStdString(level.label);
    return lines.join(QLatin1Char('\n'));
}

void DailyChartWidget::_changed() {
    setAccessibleDescription(description());
    update();
    Q_EMIT window_changed(m_window);
}

void DailyChartWidget::_zoom(double factor, double anchor) {
    set_window(zoomed(m_window, m_chart.sessions.size(), factor, anchor));
}

void DailyChartWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ChartFrame placed = frame();
    ChartPaintState state;
    state.candles = m_candles;
    state.levels = m_levels_shown;
    state.crosshair = m_crosshair;
    state.crosshair_y = m_pointer_y;
    state.readout = readout_text();
    paint_daily_chart(painter, QSizeF(size()), m_chart, placed, state);
}

void DailyChartWidget::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units. Two notches in give a factor of 0.8 * 0.8 = 0.64, one notch out
    // gives 1 / 0.8 = 1.25, and part notches fall in between.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0.0 || m_chart.sessions.empty()) return;
    const ChartFrame placed = frame();
    // The pointer's place across the price pane, 0 at the left edge and 1 at the right: x 200 over
    // a pane that starts at 50 and is 600 wide gives 0.25.
    const double anchor = (event->position().x() - placed.price_pane.left()) / placed.price_pane.width();
    _zoom(std::pow(WHEEL_STEP_ZOOM, notches), anchor);
    event->accept();
}

void DailyChartWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    m_drag_x = event->position().x();
    // Each move pans from this window by the whole distance since the press, so rounding to
    // sessions does not add up over many moves.
    m_drag_window = m_window;
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void DailyChartWidget::mouseMoveEvent(QMouseEvent* event) {
    const ChartFrame placed = frame();
    if (m_drag_x && (event->buttons() & Qt::LeftButton) && placed.slot() > 0.0) {
        const double moved = (event->position().x() - *m_drag_x) / placed.slot();
        // Dragging right shows earlier sessions, hence the minus: 24 px at 10 px a slot is 2.4,
        // rounded to 2, so the window moves by -2.
        set_window(panned(m_drag_window, m_chart.sessions.size(), -std::lround(moved)));
    }
    // Computed again because set_window may have moved the sessions under the pointer.
    const ChartFrame now = frame();
    m_crosshair = now.session_at(event->position().x());
    m_pointer_y = event->position().y();
    update();
}

void DailyChartWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_drag_x.reset();
        setCursor(Qt::CrossCursor);
    }
    QWidget::mouseReleaseEvent(event);
}

void DailyChartWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseDoubleClickEvent(event);
    set_range(m_range);
    event->accept();
}

// Expects a session below the session count, as keyPressEvent ensures. It pans just far enough:
// with sessions 50 to 99 in view, session 45 pans by -5 and session 102 by 3. The casts to long
// come before the subtraction because size_t cannot go negative.
void DailyChartWidget::_move_crosshair_to(std::size_t session) {
    const std::size_t total = m_chart.sessions.size();
    // The crosshair carries the view along when it leaves it.
    if (session < m_window.first)
        set_window(panned(m_window, total, static_cast<long>(session) - static_cast<long>(m_window.first)));
    if (session > m_window.last()) set_window(panned(m_window, total, static_cast<long>(session - m_window.last())));
    m_crosshair = session;
    m_pointer_y.reset();
    update();
}

void DailyChartWidget::leaveEvent(QEvent* event) {
    // A drag that runs off the widget keeps its crosshair.
    if (!m_drag_x) {
        m_crosshair.reset();
        m_pointer_y.reset();
        update();
    }
    QWidget::leaveEvent(event);
}

void DailyChartWidget::keyPressEvent(QKeyEvent* event) {
    const std::size_t total = m_chart.sessions.size();
    if (total == 0 || m_window.count == 0) return QWidget::keyPressEvent(event);
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right: {
            const bool left = event->key() == Qt::Key_Left;
            // Without a crosshair the first arrow key places it on the last visible session; later
            // presses step from there and stop at 0 and total - 1.
            std::size_t at = m_crosshair.value_or(m_window.last());
            if (m_crosshair) at = left ? (at > 0 ? at - 1 : 0) : std::min(at + 1, total - 1);
            _move_crosshair_to(at);
            break;
        }
        case Qt::Key_Home:
            _move_crosshair_to(0);
            break;
        case Qt::Key_End:
            _move_crosshair_to(total - 1);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            _zoom(KEY_ZOOM, 0.5);
            break;
        case Qt::Key_Minus:
            _zoom(1.0 / KEY_ZOOM, 0.5);
            break;
        default:
            return QWidget::keyPressEvent(event);
    }
    event->accept();
}

}  // namespace corvane
