#include "corvane_pro/core/scan_session.h"

#include <QThread>
#include <QWidget>

#include "corvane_pro/dialogs/scan_progress_dialog.h"

namespace corvane {

ScanSession::ScanSession(std::shared_ptr<AlpacaLiveScanner> scanner, ScannerRun run, ScanSessionLook look,
                         QWidget* window)
    : QObject(window), m_look(std::move(look)), m_window(window) {
    m_worker = new ScanWorker(
        [scanner, run = std::move(run), figures = m_figures](const ScanProgress& progress) {
            Json payload = run(*scanner, progress);
            *figures = scanner->screener_figures();
            return payload;
        },
        m_look.failure_log, [scanner] { scanner->request_stop(); });
}

ScanSession::~ScanSession() {
    if (m_worker != nullptr) m_worker->disconnect(this);
    if (running()) {
        m_worker->request_stop();
        m_thread->quit();
        m_thread->wait();
    }
    // A deferred delete would wait for the ended thread's loop, which is gone.
    delete m_worker;
    close_progress();
}

void ScanSession::start() {
    m_progress = new ScanProgressDialog(m_look.title, m_look.label, m_window, m_look.first_scan);
    m_progress->show();
    m_thread = new QThread(this);
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::started, m_worker, &ScanWorker::run);
    // Runs on the GUI thread (the worker's own thread is busy scanning); the worker passes it
    // to its scanner, which checks it before every request.
    ScanWorker* worker = m_worker;
    connect(
        m_progress, &ScanProgressDialog::stop_requested, worker, [worker] { worker->request_stop(); },
        Qt::DirectConnection);
    connect(m_worker, &ScanWorker::progress, this, &ScanSession::_on_progress);
    // Each outcome is handled in full before the thread is asked to end.
    connect(m_worker, &ScanWorker::complete, this, [this](const Json& payload) {
        if (_stop_pressed())
            Q_EMIT stopped();
        else
            Q_EMIT complete(payload);
        m_thread->quit();
    });
    connect(m_worker, &ScanWorker::failed, this, [this](const QString& text) {
        Q_EMIT failed(text);
        m_thread->quit();
    });
    connect(m_worker, &ScanWorker::found_nothing, this, [this](const QString& text) {
        Q_EMIT found_nothing(text);
        m_thread->quit();
    });
    connect(m_worker, &ScanWorker::stopped, this, [this] {
        Q_EMIT stopped();
        m_thread->quit();
    });
    connect(m_thread, &QThread::finished, this, &ScanSession::_on_finished);
    m_thread->start();
}

ScanProgressDialog* ScanSession::progress() const { return m_progress.data(); }

bool ScanSession::running() const { return m_thread != nullptr && m_thread->isRunning(); }

void ScanSession::close_progress() {
    if (m_progress.isNull()) return;
    ScanProgressDialog* dialog = m_progress.data();
    m_progress.clear();
    dialog->set_progress(100, dialog->text());
    dialog->close();
    dialog->deleteLater();
}

void ScanSession::reopen_progress() {
    if (!m_progress.isNull()) m_progress->reopen();
}

void ScanSession::_on_progress(int percent, const QString& text) {
    if (!m_progress.isNull()) {
        m_progress->set_progress(percent, text);
        // Once the user asked to stop, late reports no longer claim the scan is going on.
        if (m_progress->stopping()) return;
    }
    Q_EMIT progress_reported(percent, text);
}

void ScanSession::_on_finished() {
    // The thread has ended, so nothing can still run in the worker: delete it now, which also
    // closes the scanner's connection and frees the scan lock before another scan may start.
    delete m_worker;
    m_worker = nullptr;
    close_progress();
    Q_EMIT finished();
}

bool ScanSession::_stop_pressed() const { return !m_progress.isNull() && m_progress->stopping(); }

}  // namespace corvane
