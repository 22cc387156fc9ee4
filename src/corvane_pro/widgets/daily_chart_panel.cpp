/*
 * Builds a row of chart controls above a stack that shows either a message or the chart, and keeps
 * the two in step. load() shows the waiting message and hands the subject to the loader, whose
 * answer comes back as a signal and ends in show_chart or _show_message. The buttons act on the
 * chart widget, and its window_changed signal in turn decides which range button is lit.
 */
#include "corvane_pro/widgets/daily_chart_panel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "corvane_pro/widgets/daily_chart_widget.h"

namespace corvane {

namespace {

QPushButton* chart_button(const QString& text, const char* object_name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(object_name));
    button->setCheckable(true);
    button->setAutoDefault(false);
    // Tab reaches the button but a click does not focus it, so the arrow keys stay with the chart
    // after a click.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}  // namespace

DailyChartPanel::DailyChartPanel(std::optional<std::filesystem::path> cache_path, QWidget* parent, ChartRange range)
    : QWidget(parent), m_range(range) {
    setObjectName(QStringLiteral("dailyChartPanel"));
    m_loader = new DailyChartLoader(std::move(cache_path), this);
    // settled is emitted after the view has switched, so a listener finds the final state; a
    // direct call of show_chart does not emit it.
    connect(m_loader, &DailyChartLoader::loaded, this, [this](const DailyChart& chart) {
        show_chart(chart);
        Q_EMIT settled();
    });
    connect(m_loader, &DailyChartLoader::failed, this, [this](const QString& text) {
        _show_message(text);
        Q_EMIT settled();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_controls = new QWidget(this);
    m_controls->setObjectName(QStringLiteral("chartControls"));
    auto* controls = new QHBoxLayout(m_controls);
    m_controls_row = controls;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(4);
    m_ranges = new QButtonGroup(this);
    m_ranges->setExclusive(false);  // after a zoom no range is the one shown
    for (ChartRange each : CHART_RANGES) {
        auto* button = chart_button(QString::fromStdString(to_text(each)), "chartRangeButton", m_controls);
        m_ranges->addButton(button, static_cast<int>(each));
        controls->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, each] {
            // Stored first, because set_range emits window_changed and its handler compares with
            // m_range. That handler also lights the button again when the range already lit is
            // clicked, which by itself would untick it.
            m_range = each;
            m_chart->set_range(each);
        });
    }
    controls->addSpacing(12);
    m_candles = chart_button(QStringLiteral("Candles"), "chartModeButton", m_controls);
    m_bars = chart_button(QStringLiteral("Bars"), "chartModeButton", m_controls);
    // Ticked before toggled is connected: the slot uses m_chart, which is created further down and
    // is still null here.
    m_candles->setChecked(true);
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_candles);
    modes->addButton(m_bars);
    // The group is exclusive by default, so ticking Bars unticks Candles and this one connection
    // hears both changes.
    connect(m_candles, &QPushButton::toggled, this, [this](bool on) { m_chart->set_candles(on); });
    controls->addWidget(m_candles);
    controls->addWidget(m_bars);
    controls->addSpacing(12);
    m_levels = chart_button(QStringLiteral("Levels"), "chartModeButton", m_controls);
    m_levels->setChecked(true);
    m_levels->setToolTip(QStringLiteral("The 52-week high, and the breakout level of a breakout-ready row"));
    connect(m_levels, &QPushButton::toggled, this, [this](bool on) { m_chart->set_levels_shown(on); });
    controls->addWidget(m_levels);
    controls->addStretch(1);
    layout->addWidget(m_controls);

    m_stack = new QStackedWidget(this);
    m_message = new QLabel(QStringLiteral("Loading chart\u2026"), m_stack);
    m_message->setObjectName(QStringLiteral("chartMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignCenter);
    m_chart = new DailyChartWidget(m_stack);
    m_stack->addWidget(m_message);
    m_stack->addWidget(m_chart);
    layout->addWidget(m_stack, 1);
    // Should two ranges give the same window, the test against m_range lights just the chosen one.
    connect(m_chart, &DailyChartWidget::window_changed, this, [this](ChartWindow window) {
        // The chosen range stays lit until a zoom or pan leaves it.
        for (ChartRange each : CHART_RANGES)
            range_button(each)->setChecked(m_state == State::Chart && each == m_range &&
                                           window == range_window(m_chart->chart().sessions, each));
    });
    _controls_shown(false);
}

QPushButton* DailyChartPanel::range_button(ChartRange range) const {
    return qobject_cast<QPushButton*>(m_ranges->button(static_cast<int>(range)));
}

void DailyChartPanel::load(const ChartSubject& subject) {
    m_state = State::Loading;
    m_message->setText(QStringLiteral("Loading chart\u2026"));
    m_stack->setCurrentWidget(m_message);
    _controls_shown(false);
    m_loader->load(subject);
}

void DailyChartPanel::show_chart(DailyChart chart) {
    if (!chart.drawable()) {
        _show_message(chart_unavailable_text(chart));
        return;
    }
    // Set before set_chart, which emits window_changed at once: under the old state the handler
    // would light no range button.
    m_state = State::Chart;
    m_chart->set_chart(std::move(chart), m_range);
    m_stack->setCurrentWidget(m_chart);
    _controls_shown(true);
}

void DailyChartPanel::_show_message(const QString& text) {
    m_state = State::Message;
    m_message->setText(text);
    m_stack->setCurrentWidget(m_message);
    _controls_shown(false);
    // No window_changed follows a message, so the ticks are cleared here.
    for (QAbstractButton* button : m_ranges->buttons()) button->setChecked(false);
}

void DailyChartPanel::_controls_shown(bool shown) {
    // Hides the buttons one by one and not m_controls, since a heading in the same row has to stay
    // visible.
    for (QAbstractButton* button : m_ranges->buttons()) button->setVisible(shown);
    for (QPushButton* button : {m_candles, m_bars, m_levels}) button->setVisible(shown);
}

// Meant for one call: it takes the last layout item to be the constructor's stretch and replaces
// it with one behind the heading. After that the last item is the Levels button's.
void DailyChartPanel::add_heading(QWidget* heading) {
    heading->setParent(m_controls);
    // The heading on the left, the controls on the right.
    delete m_controls_row->takeAt(m_controls_row->count() - 1);
    m_controls_row->insertWidget(0, heading);
    m_controls_row->insertStretch(1, 1);
}

}  // namespace corvane
