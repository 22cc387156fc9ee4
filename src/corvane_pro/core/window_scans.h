// The main window's two scan workflows, the full market scan and the isolated Corvane List
// scan: the checks before a start, the credential gate, one ScanSession per running scan, and
// what the window does with each outcome (publishing, the failure boxes, the status bar). At
// most one scan of either kind runs or starts at a time. What a start must ask first (the bar
// cache, the vault) is asked off the GUI thread, and the start goes on when the answer
// arrives. A part of the window, publishing into its state; GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvane_pro/core/off_thread_questions.h"
#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/universe/models.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

class AlpacaLiveScanner;
class CorvaneMainWindow;
class ScanProgressDialog;
class ScanSession;
class ScanWorker;
struct CredentialAnswer;

class WindowScans final : public QObject {
    Q_OBJECT
public:
    explicit WindowScans(CorvaneMainWindow& window);
    // A running scan is asked to stop at its next report and waited for, so no thread outlives
    // the window and no payload is published half-way; answers still on their way are dropped.
    ~WindowScans() override;

    // A press of Run Live Scan or Scan Corvane List: refused (a status message) while a scan of
    // either kind runs or starts.
    void run_live_scan();
    void run_favorites_scan();
    // The credential gate: `then` gets complete keys, or nothing when the scan must not start.
    void credentials_for_scan(std::function<void(std::optional<ApiCredentials>)> then);
    // A full scan's failure box; `scanned` is the market it covered (default: the active one).
    void on_scan_failed(const QString& text, const std::optional<MarketUniverse>& scanned = std::nullopt);

    bool scan_running() const;
    bool favorites_scan_running() const;
    // The running full scan's worker, and each kind's progress window (nullptr when none runs).
    const ScanWorker* scan_worker() const;
    ScanProgressDialog* scan_progress() const;
    ScanProgressDialog* favorites_progress() const;
    // Shows the running scans' progress windows again after Hide.
    void reopen_progress();

private:
    enum class Kind { Market, CorvaneList };
    bool _refuse_scan(Kind kind);
    void _ask_scan_options(bool first_scan);
    void _on_credentials_loaded(const CredentialAnswer& answer, bool after_setup,
                                const std::function<void(std::optional<ApiCredentials>)>& then);
    std::shared_ptr<AlpacaLiveScanner> _make_scanner(const ApiCredentials& credentials, const QString& failure_title);
    void _start_live_scan(const MarketUniverse& universe, bool first_scan, const ApiCredentials& credentials);
    void _start_favorites_scan(const std::vector<std::string>& symbols, const ApiCredentials& credentials);
    void _start_session(QPointer<ScanSession>& slot, ScanSession* session);
    void _close_progress(ScanSession* session);
    void _on_scan_complete(const Json& payload, const MarketUniverse& scanned, const ScreenerFigureTable& figures);
    void _on_scan_found_nothing(const QString& text, const MarketUniverse& scanned, const ScanPreferences& range);
    void _on_scan_stopped();
    void _on_favorites_scan_complete(const Json& payload, const ScreenerFigureTable& figures);
    void _on_favorites_scan_failed(const QString& text);
    void _on_favorites_scan_stopped();

    CorvaneMainWindow& m_window;
    QPointer<ScanSession> m_scan;
    QPointer<ScanSession> m_list_scan;
    // The kind of scan whose start waits for the bar cache or the vault to answer.
    std::optional<Kind> m_starting;
    OffThreadQuestions m_questions{"scan-start"};
};

}  // namespace corvane
