// Runs one scan on its own thread: the window moves the worker to a QThread, the job runs
// there, and progress and the outcome come back as queued signals. The worker owns its job
// (and with it the scanner) and shares nothing else with the GUI thread. It holds the
// per-user scan lock from the start of the job until the job ends without a payload or, after
// `complete`, until the worker is deleted (after publishing), so no other Corvane Pro scan
// runs meanwhile.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/scan_lock.h"
#include "corvane_pro/utils/json_io.h"

Q_DECLARE_METATYPE(corvane::Json)

namespace corvane {

// The scan itself: called once on the worker thread; returns the payload or throws.
using ScanJob = std::function<Json(const ScanProgress& progress)>;

class ScanWorker final : public QObject {
    Q_OBJECT
public:
    // failure_log: the log line for an error ("Live scan failed", "Corvane List scan failed").
    // stop_job: passes a stop request on to the job's scanner (any thread); may be empty.
    ScanWorker(ScanJob job, QString failure_log, std::function<void()> stop_job = {});

    // Takes the scan lock and runs the job; never lets an error escape. Ends with exactly one
    // of complete, failed, found_nothing or stopped. While a scan of another process holds the
    // lock it fails with "Another Corvane Pro scan is running (process N)."
    void run();
    // Asks the job to stop at its next request or progress report; a stopped scan reports
    // `stopped` and never `complete`. Any thread.
    void request_stop();

Q_SIGNALS:
    void progress(int percent, const QString& text);
    void complete(const corvane::Json& payload);
    void failed(const QString& text);
    // The market holds no stock inside the scan's price range: information, not a failure.
    void found_nothing(const QString& text);
    void stopped();

private:
    ScanJob m_job;
    QString m_failure_log;
    std::function<void()> m_stop_job;
    ScanLock m_scan_lock;
    std::atomic<bool> m_stop_requested{false};
};

}  // namespace corvane
