// The executive header every dashboard opens with: title and subtitle on the left, the
// product logo on the right, a centred row of actions (market selector, refresh, scan, an
// optional navigation button), a live local date and clock, the time the shown intelligence
// was generated, and an optional market-data status line. GUI thread only; the clock ticks on
// a timer owned by the header.
#pragma once

#include <QFrame>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "corvane_pro/universe/models.h"
#include "corvane_pro/widgets/universe_selector.h"

class QDate;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTime;

namespace corvane {

struct HeaderAction {
    QString caption;
    std::function<void()> callback;
};

struct AppHeaderOptions {
    std::function<void()> on_scan;                         // no scan button without it
    std::optional<MarketUniverse> active_universe;         // the selector starts on its preset
    UniverseSelector::ChangeCallback on_universe_changed;  // selector only with a universe too
    QString refresh_text = QStringLiteral("Refresh Dashboard");
    QString scan_text = QStringLiteral("Run Live Scan");
    int refresh_min_width = 176;
    int scan_min_width = 154;
    std::optional<HeaderAction> trailing_action;    // a button under the subtitle
    std::optional<HeaderAction> navigation_action;  // a button at the end of the action row
    // "Since Last Scan" after the scan button, with the number of changed symbols as a badge
    // when it is known.
    std::optional<HeaderAction> changes_action;
    std::optional<int> changes_count;
    QString market_data_status;                     // no status line when empty
    QString market_data_tooltip;
};

// "MONDAY, MARCH 2, 2026" and "09:05:07 PM": the header clock's texts, in English.
QString header_date_text(const QDate& date);
QString header_time_text(const QTime& time);

// The two logo files, horizontal first, from the resource assets folder.
std::vector<std::filesystem::path> header_logo_candidates();
// Shows the first candidate that loads, scaled to fit 300 by 58; "CORVANE PRO" when none does.
void show_header_logo(QLabel& label, const std::vector<std::filesystem::path>& candidates);

class AppHeader final : public QFrame {
    Q_OBJECT
public:
    AppHeader(const QString& title, const QString& subtitle, const QString& generated_date,
              const QString& generated_time, std::function<void()> on_refresh, AppHeaderOptions options = {},
              QWidget* parent = nullptr);

    UniverseSelector* universe_selector() const { return m_universe_selector; }  // nullptr without one
    QPushButton* refresh_button() const { return m_refresh_button; }
    QPushButton* scan_button() const { return m_scan_button; }              // nullptr without one
    QPushButton* navigation_button() const { return m_navigation_button; }  // nullptr without one
    QPushButton* changes_button() const { return m_changes_button; }        // nullptr without one
    QLabel* changes_badge() const { return m_changes_badge; }               // nullptr without a count
    QLabel* logo_label() const { return m_logo; }
    QLabel* date_label() const { return m_date_label; }
    QLabel* time_label() const { return m_time_label; }
    QLabel* zone_label() const { return m_zone_label; }
    QLabel* last_updated_label() const { return m_last_updated_label; }
    QLabel* market_data_status_label() const { return m_status_label; }  // nullptr without a status
    // A line under the status line that says what the selection and the data on show disagree
    // about; an empty text hides it.
    void set_selection_note(const QString& text);
    QLabel* selection_note_label() const { return m_selection_note; }  // nullptr until first set
    const QTimer& clock_timer() const { return m_clock; }

private:
    QLayout* _build_top_row(const QString& title, const QString& subtitle, const AppHeaderOptions& options);
    QLayout* _build_button_row(const std::function<void()>& on_refresh, const AppHeaderOptions& options);
    void _add_changes_button(QHBoxLayout& row, const AppHeaderOptions& options);
    QLayout* _build_date_row(const QString& generated_date, const QString& generated_time);
    void _tick();

    UniverseSelector* m_universe_selector = nullptr;
    QPushButton* m_refresh_button = nullptr;
    QPushButton* m_scan_button = nullptr;
    QPushButton* m_navigation_button = nullptr;
    QPushButton* m_changes_button = nullptr;
    QLabel* m_changes_badge = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_date_label = nullptr;
    QLabel* m_zone_label = nullptr;
    QLabel* m_time_label = nullptr;
    QLabel* m_last_updated_label = nullptr;
    QLabel* m_status_label = nullptr;
    QLabel* m_selection_note = nullptr;
    QTimer m_clock;
};

}  // namespace corvane
