#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QThread>

#include "corvane_pro/core/scan_worker.h"

namespace corvane {
namespace {

// Runs a worker on its own thread and waits for the thread to finish.
void run_on_thread(ScanWorker& worker) {
    QThread thread;
    worker.moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, &worker, &ScanWorker::run);
    // quit() is thread-safe; a direct call avoids waiting for this thread's blocked loop.
    QObject::connect(&worker, &ScanWorker::complete, &thread, &QThread::quit, Qt::DirectConnection);
    QObject::connect(&worker, &ScanWorker::failed, &thread, &QThread::quit, Qt::DirectConnection);
    thread.start();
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
    ASSERT_EQ(progress.count(), 2);
    EXPECT_EQ(progress.at(0).at(0).toInt(), 3);
    EXPECT_EQ(progress.at(0).at(1).toString(), QStringLiteral("Loading the selected market universe\u2026"));
    ASSERT_EQ(complete.count(), 1);
    EXPECT_EQ(complete.at(0).at(0).value<Json>(), Json::object({{"scan_type", "full"}}));
}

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

    ScanWorker unnamed([](const ScanProgress&) -> Json { throw EmptyMessageError(); }, "Corvane List scan failed");
    QSignalSpy unnamed_failed(&unnamed, &ScanWorker::failed);
    run_on_thread(unnamed);
    ASSERT_EQ(unnamed_failed.count(), 1);
    EXPECT_EQ(unnamed_failed.at(0).at(0).toString(), QStringLiteral("EmptyMessageError"));
}

}  // namespace
}  // namespace corvane
