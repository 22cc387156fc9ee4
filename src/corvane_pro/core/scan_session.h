// One running scan of the main window: the session owns the scan's worker and thread, its
// progress window (with Stop Scan and Hide), the stop request and the outcome, and reports
// through signals, so the window only starts sessions and reacts to their end. A new kind of
// scan is a new session with its own job, not new window members. GUI thread only; the scan
// itself runs on the session's thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "corvane_pro/core/scan_worker.h"
#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/utils/json_io.h"

class QThread;
class QWidget;

namespace corvane {

class ScanProgressDialog;

// How a session shows itself and logs its failure.
struct ScanSessionLook {
    QString title;            // the progress window's title: "Scanning NASDAQ"
    QString label;            // its first text: "Starting live scan…"
    QString failure_log;      // the log line of a failure: "Live scan failed"
    bool first_scan = false;  // the bar history is downloaded whole (the time left allows for it)
};

class ScanSession final : public QObject {
    Q_OBJECT
public:
    // The scan on the session's thread: the scanner and its progress callback give the payload.
    using ScannerRun = std::function<Json(AlpacaLiveScanner& scanner, const ScanProgress& progress)>;

    // The session owns the scanner from here on; `window` parents the progress window.
    ScanSession(std::shared_ptr<AlpacaLiveScanner> scanner, ScannerRun run, ScanSessionLook look, QWidget* window);
    // A scan still running is asked to stop at its next report and waited for; its outcome is
    // never reported, so nothing is published half-way.
    ~ScanSession() override;

    // Shows the progress window and starts the scan's thread.
    void start();
    bool running() const;
    const ScanWorker* worker() const { return m_worker; }
    // The progress window until the session closes it (nullptr afterwards).
    ScanProgressDialog* progress() const;
    // Fills the bar and closes the progress window (once).
    void close_progress();
    // Shows the progress window again after Hide.
    void reopen_progress();
    // The scan's screener figures, filled on its thread before it reports `complete`.
    const ScreenerFigureTable& figures() const { return *m_figures; }

Q_SIGNALS:
    // A report of the running scan, after the progress window showed it; none once the user
    // pressed Stop Scan.
    void progress_reported(int percent, const QString& text);
    // Exactly one of these ends a scan. A stop pressed after the scan finished, before its
    // payload arrived here, still ends it as `stopped`.
    void complete(const corvane::Json& payload);
    void failed(const QString& text);
    void found_nothing(const QString& text);
    void stopped();
    // The thread has ended after the outcome was handled: the session may go.
    void finished();

private:
    void _on_progress(int percent, const QString& text);
    void _on_finished();
    bool _stop_pressed() const;

    ScanSessionLook m_look;
    QWidget* m_window;
    std::shared_ptr<ScreenerFigureTable> m_figures = std::make_shared<ScreenerFigureTable>();
    ScanWorker* m_worker = nullptr;  // no parent: it lives on the thread
    QThread* m_thread = nullptr;
    QPointer<ScanProgressDialog> m_progress;
};

}  // namespace corvane
