// The application's only top-level window: owns the run's long-lived state, the screen router
// and the status chips, and shows readable message boxes for every command. GUI thread only.
#pragma once

#include <QMainWindow>
#include <QString>
#include <filesystem>
#include <memory>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/universe/service.h"

class QLabel;

namespace corvane {

class ScreenRouter;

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

    const std::filesystem::path& live_input_path() const { return m_live_input_path; }
    const std::filesystem::path& favorites_input_path() const { return m_favorites_input_path; }

private:
    void _build_status_bar();
    void _show_universe_chip();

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
};

// "09:05:03 AM": the updated chip's local wall-clock time.
QString status_clock_text(const QTime& time);

}  // namespace corvane
