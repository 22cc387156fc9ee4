// The daily chart with its controls: range buttons (1M, 3M, 6M, 1Y, All), candles or bars,
// the scan's levels on or off; in place of both a plain message while the bars load or when
// the cache holds too few of them. Reads the bars through its own loader (the local
// cache only, on a worker thread). GUI thread only.
#pragma once

#include <QWidget>
#include <filesystem>
#include <optional>

#include "corvane_pro/services/daily_chart_source.h"
#include "corvane_pro/services/daily_chart_view.h"

class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace corvane {

class DailyChartWidget;

class DailyChartPanel final : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Chart, Message };

    // `cache_path`: the bar cache to read (empty: the default one).
    explicit DailyChartPanel(std::optional<std::filesystem::path> cache_path = std::nullopt, QWidget* parent = nullptr,
                             ChartRange range = ChartRange::SixMonths);

    // Reads the subject's bars and shows its chart (or why there is none) when they arrive.
    void load(const ChartSubject& subject);
    // Shows a chart already read (a message when it has too few sessions).
    void show_chart(DailyChart chart);

    State state() const { return m_state; }
    DailyChartWidget* chart() const { return m_chart; }
    QLabel* message() const { return m_message; }
    QPushButton* range_button(ChartRange range) const;
    QPushButton* candles_button() const { return m_candles; }
    QPushButton* bars_button() const { return m_bars; }
    QPushButton* levels_button() const { return m_levels; }
    // Puts a heading at the left end of the controls' row (which stays when they hide).
    void add_heading(QWidget* heading);

Q_SIGNALS:
    // After every answer of the loader (chart or message shown).
    void settled();

private:
    void _show_message(const QString& text);
    void _controls_shown(bool shown);

    ChartRange m_range;
    State m_state = State::Loading;
    DailyChartLoader* m_loader = nullptr;
    QWidget* m_controls = nullptr;
    QHBoxLayout* m_controls_row = nullptr;
    QButtonGroup* m_ranges = nullptr;
    QPushButton* m_candles = nullptr;
    QPushButton* m_bars = nullptr;
    QPushButton* m_levels = nullptr;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_message = nullptr;
    DailyChartWidget* m_chart = nullptr;
};

}  // namespace corvane
