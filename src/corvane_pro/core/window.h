// The application's only top-level window: owns the run's long-lived state, the screen router
// and the status bar, and shows readable message boxes for every command. Its parts live in
// objects of their own: the scan workflows (WindowScans, one ScanSession per running scan), the
// results windows, the scan-to-scan changes and the status bar. GUI thread only.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "corvane_pro/core/window_status_bar.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/screens/market_data_status.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/services/window_state.h"
#include "corvane_pro/universe/service.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

class HelpCommands;
class ResultsWindows;
class ScreenRouter;
class WindowChanges;
class WindowScans;
class VornCoreMorningProvider;
class MorningIntelligenceScreen;
struct MorningIntelligenceData;
struct CommandCenterCallbacks;
class PortfolioFavoritesStore;

class CorvaneMainWindow final : public QMainWindow {
    Q_OBJECT
public:
    // `credential_store` is the start-up sequence's store (not owned, outlives the window);
    // without one the window makes its own on the operating system's vault.
    explicit CorvaneMainWindow(CredentialStore* credential_store = nullptr, QWidget* parent = nullptr);
    ~CorvaneMainWindow() override;

    CredentialStore& credential_store() const { return *m_credential_store; }
    MarketUniverseManager& universe_manager() const { return *m_universe_manager; }
    ScanPreferencesStore& scan_preferences_store() const { return *m_scan_preferences_store; }
    const ScanPreferences& scan_preferences() const { return m_scan_preferences; }

    ScreenRouter* router() const { return m_router; }
    WindowStatusBar& status() const { return *m_status; }

    void _load_morning_screen();
    void _remove_screen(const QString& name);
    void _stamp_status(const QString& scan_text);
    // The headers' note when the selected market is not the one whose scan is on show.
    void _show_market_mismatch();
    void _refresh_provider_status();
    void _show_readable_info(const QString& title, const QString& message);
    void _show_readable_error(const QString& title, const QString& message);

    // True when the selection now stands, false when it was refused (unknown text, or a
    // market that cannot be scanned yet); the universe selector then restores its choice.
    bool _change_universe(const QString& preset_text);
    bool _change_universe(UniversePreset preset);
    // "vorncore.{market}.live.json" of the active universe in the per-user data folder.
    std::filesystem::path _market_cache_path() const;

    // Dashboards (re)installed from one briefing, in pairs.
    void _install_data_screens(const MorningIntelligenceData& data, const QString& status_text,
                               const QString& target_screen = QStringLiteral("morning"));
    void _open_command_center();
    // What the Command Center calls back into.
    CommandCenterCallbacks _command_center_callbacks();
    void _open_morning();
    // True while the dashboards show the sample briefing shipped with the app.
    bool _showing_sample() const;
    // The dashboards' market-data status line for the data on show.
    MarketDataStatus _market_data_status(const MorningIntelligenceData& data) const;

    // The scan workflows (see WindowScans): Run Live Scan and Scan Corvane List start a scan,
    // Refresh Dashboard reloads the selected market's saved scan.
    WindowScans& scans() const { return *m_scans; }
    void _run_live_scan();
    void _run_favorites_scan();
    void _refresh_market_data();

    // Menu commands.
    void _open_api_setup();
    void _open_scan_price_range();
    HelpCommands& help() const { return *m_help; }
    // Runs the Corvane List manager; afterwards the home screen's Corvane List card re-reads
    // the list.
    void _open_favorites_manager();
    // Runs the symbol review for one row or opportunity: the detail text as shown, and whose
    // daily chart it shows (without one: the symbol's, with its row of the scan in memory when
    // there is one). `parent` is the card or results window it was opened from (default: this
    // window), so the review refreshes the nearest home screen.
    void _open_symbol_review(const QString& symbol, const QString& detail_text,
                             std::optional<ChartSubject> chart = std::nullopt, QWidget* parent = nullptr);

    // Results windows: opened without blocking, several at once; the window remembers the last
    // of each kind and closes them all when it closes.
    std::shared_ptr<const Json> _load_full_scan_raw();
    void _open_full_scan_results();
    void _open_watchlist_activity(const QString& view_key);
    void _open_favorites_results();
    ResultsWindows& results() const { return *m_results; }

    // Scan-to-scan changes (see WindowChanges): Since Last Scan, the alerts, a scheduled scan's.
    WindowChanges& changes() const { return *m_changes; }

    VornCoreMorningProvider& provider() const { return *m_provider; }
    PortfolioFavoritesStore& favorites_store() const { return *m_favorites_store; }
    MorningIntelligenceScreen* morning_screen() const;  // the current one, or nullptr
    const std::shared_ptr<Json>& latest_raw_scan() const { return m_latest_raw_scan; }
    const std::filesystem::path& latest_export_folder() const { return m_latest_export_folder; }
    const std::filesystem::path& live_input_path() const { return m_live_input_path; }
    const std::filesystem::path& favorites_input_path() const { return m_favorites_input_path; }
    // The store of the window's size, position and screen between runs.
    const WindowStateStore& window_state_store() const { return *m_window_state_store; }

protected:
    // Remembers the window's place for the next start.
    void closeEvent(QCloseEvent* event) override;

private:
    // The chart of a symbol reviewed from a card: its row of the scan in memory, if any.
    ChartSubject _chart_subject(const QString& symbol) const;
    void _restore_placement();
    void _show_file_notice(const QString& message);
    void _save_placement();
    void _build_status_bar();
    void _build_menus();
    void _show_universe_chip();
    // The scan workflows publish into the window's state.
    friend class WindowScans;

    std::unique_ptr<CredentialStore> m_owned_credential_store;
    CredentialStore* m_credential_store = nullptr;
    std::unique_ptr<MarketUniverseManager> m_universe_manager;
    std::unique_ptr<ScanPreferencesStore> m_scan_preferences_store;
    std::unique_ptr<WindowStateStore> m_window_state_store;
    ScanPreferences m_scan_preferences;
    ScreenRouter* m_router = nullptr;
    std::unique_ptr<WindowStatusBar> m_status;
    std::filesystem::path m_live_input_path;
    std::filesystem::path m_favorites_input_path;
    std::unique_ptr<PortfolioFavoritesStore> m_favorites_store;
    std::unique_ptr<VornCoreMorningProvider> m_provider;
    // Cleared when the screen is removed from the router (and by Qt once it is deleted).
    QPointer<MorningIntelligenceScreen> m_morning_screen;
    // The updated chip's time of the data on show; empty before any is shown.
    QString m_data_time;
    QString m_shown_market;  // the market of the scan the dashboards show

    std::shared_ptr<Json> m_latest_raw_scan;
    std::filesystem::path m_latest_export_folder;
    std::shared_ptr<Json> m_latest_favorites_raw;
    std::filesystem::path m_latest_favorites_export_folder;
    std::unique_ptr<WindowScans> m_scans;

    std::unique_ptr<ResultsWindows> m_results;
    std::unique_ptr<WindowChanges> m_changes;
    std::unique_ptr<HelpCommands> m_help;
};

// The main window at or above `widget` in its chain of parents, if any.
CorvaneMainWindow* main_window_above(QWidget* widget);

// After the Corvane List changed: starting at `widget` and walking up its parents, the first
// Morning Intelligence screen, or the first main window holding one, re-reads the list.
void refresh_corvane_list_views(QWidget* widget);

}  // namespace corvane
