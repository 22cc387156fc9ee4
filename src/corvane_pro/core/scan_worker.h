// Runs one scan on its own thread: the window moves the worker to a QThread, the job runs
// there, and progress and the outcome come back as queued signals. The worker owns its job
// (and with it the scanner) and shares nothing else with the GUI thread. It holds the
// per-user scan lock from the start of the job until the job fails or, after a success, until
// the worker is deleted (after publishing), so no other Corvane Pro scan runs meanwhile.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <stdexcept>

#include "corvane_pro/services/scan_lock.h"
#include "corvane_pro/utils/json_io.h"

Q_DECLARE_METATYPE(corvane::Json)

namespace corvane {

// Reports progress (percent 0..100, display text) from inside a scan.
using ScanProgress = std::function<void(int percent, const std::string& text)>;
// The scan itself: called once on the worker thread; returns the payload or throws.
using ScanJob = std::function<Json(const ScanProgress& progress)>;

// Thrown from a progress report after request_stop(): ends the scan without publishing it.
class ScanStopped final : public std::runtime_error {
public:
    ScanStopped() : std::runtime_error("The scan was stopped because Corvane Pro is closing.") {}
};

class ScanWorker final : public QObject {
    Q_OBJECT
public:
    // failure_log: the log line for an error ("Live scan failed", "Corvane List scan failed").
    ScanWorker(ScanJob job, QString failure_log);

    // Takes the scan lock and runs the job; never lets an error escape. A scan of another
    // process fails with "Another Corvane Pro scan is running (process N)."
    void run();
    // Asks the job to stop at its next progress report (used when the window closes). Any thread.
    void request_stop() { m_stop_requested = true; }

Q_SIGNALS:
    void progress(int percent, const QString& text);
    void complete(const corvane::Json& payload);
    void failed(const QString& text);

private:
    ScanJob m_job;
    QString m_failure_log;
    ScanLock m_scan_lock;
    std::atomic<bool> m_stop_requested{false};
};

}  // namespace corvane
