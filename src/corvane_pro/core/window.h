// The application's only top-level window: owns the run's long-lived state, the screen router
// and the status chips, and shows readable message boxes for every command. GUI thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/universe/service.h"
#include "corvane_pro/utils/json_io.h"

class QLabel;
class QProgressDialog;
class QThread;

namespace corvane {

class ScreenRouter;
class ScanWorker;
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
    QLabel* api_chip() const { return m_api_chip; }
    QLabel* universe_chip() const { return m_universe_chip; }
    QLabel* scan_chip() const { return m_scan_chip; }
    QLabel* price_chip() const { return m_price_chip; }
    QLabel* updated_chip() const { return m_updated_chip; }

    void _load_morning_screen();
    void _remove_screen(const QString& name);
    void _stamp_status(const QString& scan_text);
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

    // Scan workflows: a full market scan and the isolated Corvane List scan, each on its own
    // worker thread; at most one scan of either kind runs at a time.
    void _run_live_scan();
    void _run_favorites_scan();
    void _refresh_market_data();
    std::optional<ApiCredentials> _credentials_for_scan();
    void _on_scan_progress(int percent, const QString& text);
    void _on_scan_complete(const Json& payload);
    void _on_scan_failed(const QString& text);
    void _cleanup_scan();
    void _on_favorites_scan_progress(int percent, const QString& text);
    void _on_favorites_scan_complete(const Json& payload);
    void _on_favorites_scan_failed(const QString& text);
    void _cleanup_favorites_scan();
    bool scan_running() const;
    bool favorites_scan_running() const;

    // Menu commands.
    void _open_api_setup();
    void _open_scan_price_range();
    // Runs the Help Center modally at one of its sections ("glossary", "beta", "terms", ...).
    void _open_help_center(const QString& section = QStringLiteral("glossary"));
    void _show_about();

    VornCoreMorningProvider& provider() const { return *m_provider; }
    PortfolioFavoritesStore& favorites_store() const { return *m_favorites_store; }
    const std::shared_ptr<Json>& latest_raw_scan() const { return m_latest_raw_scan; }
    const std::filesystem::path& latest_export_folder() const { return m_latest_export_folder; }
    const std::filesystem::path& live_input_path() const { return m_live_input_path; }
    const std::filesystem::path& favorites_input_path() const { return m_favorites_input_path; }

private:
    void _build_status_bar();
    void _build_menus();
    void _show_universe_chip();
    QProgressDialog* _open_progress(const QString& label, const QString& title);
    // Starts `worker` on a new thread of the window, wired to the given handlers.
    QThread* _start_worker(ScanWorker* worker, void (CorvaneMainWindow::*on_progress)(int, const QString&),
                           void (CorvaneMainWindow::*on_complete)(const Json&),
                           void (CorvaneMainWindow::*on_failed)(const QString&), void (CorvaneMainWindow::*on_finished)());

    std::unique_ptr<CredentialStore> m_owned_credential_store;
    CredentialStore* m_credential_store = nullptr;
    std::unique_ptr<MarketUniverseManager> m_universe_manager;
    std::unique_ptr<ScanPreferencesStore> m_scan_preferences_store;
    ScanPreferences m_scan_preferences;
    ScreenRouter* m_router = nullptr;
    QLabel* m_api_chip = nullptr;
    QLabel* m_universe_chip = nullptr;
    QLabel* m_scan_chip = nullptr;
    QLabel* m_price_chip = nullptr;
    QLabel* m_updated_chip = nullptr;
    std::filesystem::path m_live_input_path;
    std::filesystem::path m_favorites_input_path;
    std::unique_ptr<PortfolioFavoritesStore> m_favorites_store;
    std::unique_ptr<VornCoreMorningProvider> m_provider;
    MorningIntelligenceScreen* m_morning_screen = nullptr;

    std::shared_ptr<Json> m_latest_raw_scan;
    std::filesystem::path m_latest_export_folder;
    QThread* m_scan_thread = nullptr;
    ScanWorker* m_scan_worker = nullptr;
    QProgressDialog* m_scan_progress = nullptr;
    // The market the running full scan covers: its files and messages name it even when the
    // user picks another market while it runs.
    std::optional<MarketUniverse> m_scan_universe;

    std::shared_ptr<Json> m_latest_favorites_raw;
    std::filesystem::path m_latest_favorites_export_folder;
    QThread* m_favorites_thread = nullptr;
    ScanWorker* m_favorites_worker = nullptr;
    QProgressDialog* m_favorites_progress = nullptr;
};

// "09:05:03 AM": the updated chip's local wall-clock time.
QString status_clock_text(const QTime& time);

}  // namespace corvane
