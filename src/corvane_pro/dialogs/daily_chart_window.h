// A resizable window of its own with one symbol's daily chart from the local bar cache, opened
// from the results table without blocking; several may be open at once. GUI thread only.
#pragma once

#include <QDialog>
#include <filesystem>
#include <optional>

#include "corvane_pro/services/daily_chart_source.h"

class QLabel;

namespace corvane {

class DailyChartPanel;

class DailyChartWindow final : public QDialog {
    Q_OBJECT
public:
    static constexpr int INITIAL_WIDTH = 1180;
    static constexpr int INITIAL_HEIGHT = 760;
    static constexpr int MIN_WIDTH = 640;
    static constexpr int MIN_HEIGHT = 420;

    // Starts reading the subject's bars from `cache_path` (empty: the default cache).
    explicit DailyChartWindow(const ChartSubject& subject, QWidget* parent = nullptr,
                              std::optional<std::filesystem::path> cache_path = std::nullopt);

    QLabel* title_label() const { return m_title; }
    DailyChartPanel* panel() const { return m_panel; }

private:
    QLabel* m_title = nullptr;
    DailyChartPanel* m_panel = nullptr;
};

// Opens a chart window for the subject over `parent`, deleted when closed.
DailyChartWindow* open_daily_chart_window(const ChartSubject& subject, QWidget* parent,
                                          std::optional<std::filesystem::path> cache_path = std::nullopt);

}  // namespace corvane
