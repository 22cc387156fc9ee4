/*
 * Carries one scan from taking the lock to its closing signal. run() hands the job a reporting
 * callback and turns whatever the job returns or throws into the matching signal. A stop request
 * crosses threads through an atomic flag, which the callback reads, and through an optional hook
 * into the job. Each ending by exception frees the lock before its signal goes out, so a receiver
 * may start another scan at once.
 */
#include "corvane_pro/core/scan_worker.h"

#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {
// Queued connections copy arguments by their registered type, so Json has to be registered before
// the first `complete` crosses threads.
const int JSON_METATYPE = qRegisterMetaType<corvane::Json>();
}

ScanWorker::ScanWorker(ScanJob job, QString failure_log, std::function<void()> stop_job)
    : m_job(std::move(job)), m_failure_log(std::move(failure_log)), m_stop_job(std::move(stop_job)) {
    (void)JSON_METATYPE;
}

void ScanWorker::request_stop() {
    // The flag is set before the hook runs, so a job that the hook cuts short already finds the
    // stop recorded.
    m_stop_requested = true;
    if (m_stop_job) m_stop_job();
}

void ScanWorker::run() {
    const Logger log = get_logger("corvane_pro.window");
    // Without a payload to publish, the lock is free again before the window hears the outcome.
    const auto fail = [&](const std::exception& error) {
        m_scan_lock.release();
        log.exception(m_failure_log.toStdString(), error);
        Q_EMIT failed(QString::fromStdString(error_message_or_class(error)));
    };
    try {
        if (const std::optional<long long> holder = m_scan_lock.try_acquire()) {
            log.warning("{} not started: another scan holds {}", m_failure_log.toStdString(),
                        m_scan_lock.path().string());
            Q_EMIT failed(QString::fromStdString(scan_running_message(*holder)));
            return;
        }
        Json payload = m_job([this](int percent, const std::string& text) {
            // Throwing here unwinds the job from inside its own report; the job must let
            // ScanStopped pass for the stop to work.
            if (m_stop_requested) throw ScanStopped();
            Q_EMIT progress(percent, QString::fromStdString(text));
        });
        // A stop asked for after the last report still means: publish nothing.
        if (m_stop_requested) throw ScanStopped();
        Q_EMIT complete(payload);
    } catch (const ScanStopped&) {
        m_scan_lock.release();
        log.info("Scan stopped on request; nothing was published");
        Q_EMIT stopped();
    } catch (const LiveScanError& error) {
        if (error.cause() != LiveScanError::Cause::NoCandidatesInRange) return fail(error);
        m_scan_lock.release();
        log.info("{}", error.what());
        Q_EMIT found_nothing(QString::fromUtf8(error.what()));
    } catch (const std::exception& error) {
        fail(error);
    } catch (...) {
        m_scan_lock.release();
        log.log(LogLevel::Error, m_failure_log.toStdString());
        Q_EMIT failed(QStringLiteral("UnknownError"));
    }
}

}  // namespace corvane
