/*
 * Runs scan jobs through a ScanWorker on a real second thread and checks which of its ending
 * signals comes out: complete, failed, found_nothing or stopped. Each test passes a small lambda
 * as the job, attaches signal spies, calls run_on_thread, and reads the spies once the thread has
 * ended. Spies must be attached before the run, because the signals are emitted during it. The
 * last test also follows the scan lock, which is shared by this user's scans and outlives the run
 * until the worker is deleted.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <memory>

#include "corvane_pro/core/scan_worker.h"
#include "corvane_pro/services/scan_lock.h"

namespace corvane {
namespace {

// Runs a worker on its own thread and waits for the thread to finish.
void run_on_thread(ScanWorker& worker) {
    // The local QThread must have finished before it goes out of scope, because destroying a
    // running QThread aborts the program.
    QThread thread;
    // The move has to come before start(): the worker then belongs to the new thread, so the
    // started signal runs the job there and not on the test's thread.
    worker.moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, &worker, &ScanWorker::run);
    // quit() is thread-safe; a direct call avoids waiting for this thread's blocked loop.
    QObject::connect(&worker, &ScanWorker::complete, &thread, &QThread::quit, Qt::DirectConnection);
    // Each possible ending needs its own quit connection. An ending without one would leave the
    // event loop running and wait() blocked forever.
    QObject::connect(&worker, &ScanWorker::failed, &thread, &QThread::quit, Qt::DirectConnection);
    QObject::connect(&worker, &ScanWorker::found_nothing, &thread, &QThread::quit, Qt::DirectConnection);
    QObject::connect(&worker, &ScanWorker::stopped, &thread, &QThread::quit, Qt::DirectConnection);
    thread.start();
    // After wait() returns nothing more is emitted, so the callers can read their spies without
    // waiting or pumping events.
    thread.wait();
}

TEST(ScanWorker, ReportsProgressAndThePayloadInOrder) {
    ScanWorker worker(
        [](const ScanProgress& progress) {
            progress(3, "Loading the selected market universe\u2026");
            progress(100, "done");
            return Json::object({{"scan_type", "full"}});
        },
        "Live scan failed");
    QSignalSpy progress(&worker, &ScanWorker::progress);
    QSignalSpy complete(&worker, &ScanWorker::complete);
    run_on_thread(worker);
    // The count is asserted, not just expected, because the next lines index into the recorded
    // signals.
    ASSERT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 3);
    EXPECT_EQ(progress.at(0).at(1).toString(), QStringLiteral("Loading the selected market universe\u2026"));
    ASSERT_EQ(complete.count(), 1);
    EXPECT_EQ(complete.at(0).at(0).value<Json>(), Json::object({{"scan_type", "full"}}));
}

// With an empty what(), the failed signal must carry the type's name, so renaming this class also
// means changing the expected string below. The name arrives without its namespace.
class EmptyMessageError final : public std::runtime_error {
public:
    EmptyMessageError() : std::runtime_error("") {}
};

TEST(ScanWorker, TurnsErrorsIntoTheFailedSignal) {
    ScanWorker failing([](const ScanProgress&) -> Json { throw std::runtime_error("No assets"); }, "Live scan failed");
    QSignalSpy failed(&failing, &ScanWorker::failed);
    run_on_thread(failing);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("No assets"));

    // The type name takes precedence here over the failure text given to the constructor: "Corvane
    // List scan failed" is not what gets reported.
    ScanWorker unnamed([](const ScanProgress&) -> Json { throw EmptyMessageError(); }, "Corvane List scan failed");
    QSignalSpy unnamed_failed(&unnamed, &ScanWorker::failed);
    run_on_thread(unnamed);
    ASSERT_EQ(unnamed_failed.count(), 1);
    EXPECT_EQ(unnamed_failed.at(0).at(0).toString(), QStringLiteral("EmptyMessageError"));
}

TEST(ScanWorker, AStopReachesTheJobAndEndsWithStoppedNeverComplete) {
    struct Case {
        const char* what;
        ScanJob job;
    };
    // The job's scanner would throw ScanStopped at its next request; a job that reports
    // progress is stopped there; one that finishes anyway is still not published.
    std::atomic<bool> scanner_told{false};
    // The three jobs differ in where a stop can be noticed: in an exception from the job, inside
    // the progress call, or only after the job has returned a payload.
    const std::vector<Case> cases = {
        {"at the next request", [&](const ScanProgress&) -> Json { throw ScanStopped(); }},
        {"at the next report", [](const ScanProgress& progress) {
             progress(50, "halfway");
             return Json::object();
         }},
        {"after the last report", [](const ScanProgress&) { return Json::object(); }},
    };
    for (const Case& c : cases) {
        scanner_told = false;
        ScanWorker worker(c.job, "Live scan failed", [&] { scanner_told = true; });
        // Stopping before the thread starts makes the cases repeatable, with no race between the
        // job and the stop. The callback must run inside request_stop itself, since the flag is
        // checked right after it.
        worker.request_stop();
        EXPECT_TRUE(scanner_told) << c.what;
        QSignalSpy stopped(&worker, &ScanWorker::stopped);
        QSignalSpy complete(&worker, &ScanWorker::complete);
        QSignalSpy failed(&worker, &ScanWorker::failed);
        QSignalSpy progress(&worker, &ScanWorker::progress);
        run_on_thread(worker);
        EXPECT_EQ(stopped.count(), 1) << c.what;
        // Adding the counts checks three signals at once. Progress is included, so the report of
        // 50 percent made after the stop must not get out either.
        EXPECT_EQ(complete.count() + failed.count() + progress.count(), 0) << c.what;
    }
}

// The cause of the LiveScanError picks the signal: NoCandidatesInRange ends in found_nothing with
// the message passed along, while the same type without that cause ends in failed, as the HTTP 429
// job shows.
TEST(ScanWorker, AnEmptyPriceRangeIsReportedAsFoundNothing) {
    ScanWorker worker(
        [](const ScanProgress&) -> Json {
            throw LiveScanError("No candidates in the configured price range $900.00\u2013$1,000.00",
                                LiveScanError::Cause::NoCandidatesInRange);
        },
        "Live scan failed");
    QSignalSpy nothing(&worker, &ScanWorker::found_nothing);
    QSignalSpy failed(&worker, &ScanWorker::failed);
    run_on_thread(worker);
    ASSERT_EQ(nothing.count(), 1);
    EXPECT_TRUE(nothing.at(0).at(0).toString().startsWith(QStringLiteral("No candidates in the configured price range")));
    EXPECT_EQ(failed.count(), 0);

    ScanWorker other([](const ScanProgress&) -> Json { throw LiveScanError("HTTP 429: slow down"); }, "Live scan failed");
    QSignalSpy other_failed(&other, &ScanWorker::failed);
    run_on_thread(other);
    EXPECT_EQ(other_failed.count(), 1);
}

TEST(ScanWorker, HoldsTheScanLockUntilItIsDeletedAndRefusesWhileAnotherScanHoldsIt) {
    ScanLock other_scan;  // the lock file of this user, as corvane-cli scan takes it
    // try_acquire returns nullopt on success and a value when the lock is already held, so the
    // empty result is the good one throughout this test.
    ASSERT_EQ(other_scan.try_acquire(), std::nullopt);
    // Stays false only if the lock is tried before the job is called, so a refused scan does no
    // work at all.
    bool ran = false;
    {
        ScanWorker refused(
            [&ran](const ScanProgress&) {
                ran = true;
                return Json::object();
            },
            "Live scan failed");
        QSignalSpy failed(&refused, &ScanWorker::failed);
        run_on_thread(refused);
        ASSERT_EQ(failed.count(), 1);
        // The process named is this one, because other_scan lives in the test itself. Two locks
        // conflict even within a single process.
        EXPECT_EQ(failed.at(0).at(0).toString(),
                  QString::fromStdString("Another Corvane Pro scan is running (process " +
                                         std::to_string(QCoreApplication::applicationPid()) + ")."));
        EXPECT_FALSE(ran);
    }
    other_scan.release();

    // Held by pointer so that the test chooses the moment of deletion and can look at the lock
    // before and after it.
    auto finished =
        std::make_unique<ScanWorker>([](const ScanProgress&) { return Json::object(); }, "Live scan failed");
    run_on_thread(*finished);
    // The run is over and its thread has ended, yet the lock must still be refused; releasing it
    // at the end of run() would break this.
    EXPECT_TRUE(other_scan.try_acquire().has_value());  // held while the payload is published
    finished.reset();
    EXPECT_EQ(other_scan.try_acquire(), std::nullopt);
}

}  // namespace
}  // namespace corvane
