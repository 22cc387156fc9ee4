#include "corvane_pro/security/keychain_vault.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <qt6keychain/keychain.h>

#include <algorithm>
#include <atomic>
#include <initializer_list>
#include <string_view>
#include <future>
#include <memory>
#include <mutex>

#include <fmt/format.h>

#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

enum class Operation { Read, Write, Remove };

struct Outcome {
    QKeychain::Error error = QKeychain::NoError;
    std::string message;
    std::string data;
};

// Shared by the caller and the job, because the job may finish after the caller gave up.
struct Pending {
    enum State { Waiting, Answered, Abandoned };
    std::promise<Outcome> promise;
    std::atomic<int> state{Waiting};
};

// The one thread that runs every QtKeychain job of the process. It runs while an application
// object exists and stops as that object is destroyed: a finished job deletes itself through
// an event, and an event delivered once the application is gone crashes the process. A job
// that never finishes keeps later ones from starting (QtKeychain runs them one at a time), so
// calls made while one is outstanding fail at once instead of waiting.
class VaultThread final {
public:
    static VaultThread& instance() {
        static VaultThread thread;
        return thread;
    }

    Outcome run(Operation operation, const std::string& service, const std::string& account, const std::string& secret,
                std::chrono::milliseconds time_limit) {
        // Qt runs no event loop, and so no vault job, before the application object exists.
        if (QCoreApplication::instance() == nullptr)
            throw VaultError("The credential vault needs a running application.", VaultProblem::Unavailable);
        start_with_application();
        if (m_unanswered->load() > 0)
            throw VaultError("The credential vault is still busy with an earlier request.", VaultProblem::Unavailable);
        auto pending = std::make_shared<Pending>();
        std::future<Outcome> answer = pending->promise.get_future();
        const auto unanswered = m_unanswered;
        const bool posted = QMetaObject::invokeMethod(
            m_context, [=] { start_job(operation, service, account, secret, pending, unanswered); }, Qt::QueuedConnection);
        if (!posted) throw VaultError("The credential vault could not be reached.", VaultProblem::Unavailable);
        if (answer.wait_for(time_limit) == std::future_status::ready) return answer.get();
        int expected = Pending::Waiting;
        if (!pending->state.compare_exchange_strong(expected, Pending::Abandoned)) return answer.get();
        ++*m_unanswered;
        const double seconds = std::chrono::duration<double>(time_limit).count();
        throw VaultError(fmt::format("The credential vault did not answer within {} {}.", seconds, seconds == 1.0 ? "second" : "seconds"),
                         VaultProblem::Unavailable);
    }

private:
    VaultThread() : m_thread(new QThread), m_context(new QObject) {
        m_thread->setObjectName(QStringLiteral("credential-vault"));
        m_context->moveToThread(m_thread);
    }

    ~VaultThread() {
        if (!m_thread->isRunning()) {
            delete m_context;
            delete m_thread;
            return;
        }
        m_context->deleteLater();
        m_thread->quit();
        // A job stuck inside the platform's vault API may keep the thread busy; the process is
        // ending, so leave the thread object rather than destroy a running thread.
        if (m_thread->wait(QDeadlineTimer(3000))) delete m_thread;
    }

    void start_with_application() {
        const std::lock_guard guard(m_lock);
        if (m_running) return;
        m_thread->start();
        // Qt calls post routines while it destroys the application object, still valid then.
        qAddPostRoutine(&VaultThread::stop_with_application);
        m_running = true;
    }

    static void stop_with_application() {
        VaultThread& vault = instance();
        const std::lock_guard guard(vault.m_lock);
        vault.m_thread->quit();
        // A job stuck inside the platform's vault API keeps the thread; it is left running.
        vault.m_running = !vault.m_thread->wait(QDeadlineTimer(3000));
    }

    static void start_job(Operation operation, const std::string& service, const std::string& account,
                          const std::string& secret, const std::shared_ptr<Pending>& pending,
                          const std::shared_ptr<std::atomic<int>>& unanswered) {
        const QString service_name = QString::fromStdString(service);
        QKeychain::Job* job = nullptr;
        switch (operation) {
            case Operation::Read: job = new QKeychain::ReadPasswordJob(service_name); break;
            case Operation::Write: {
                auto* write = new QKeychain::WritePasswordJob(service_name);
                write->setTextData(QString::fromStdString(secret));
                job = write;
                break;
            }
            case Operation::Remove: job = new QKeychain::DeletePasswordJob(service_name); break;
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);  // never a plain settings file
        job->setKey(QString::fromStdString(account));
        QObject::connect(job, &QKeychain::Job::finished, job, [pending, unanswered](QKeychain::Job* finished) {
            Outcome outcome{finished->error(), finished->errorString().toStdString(), {}};
            if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished)) outcome.data = read->textData().toStdString();
            int expected = Pending::Waiting;
            if (pending->state.compare_exchange_strong(expected, Pending::Answered)) pending->promise.set_value(std::move(outcome));
            else if (expected == Pending::Abandoned) --*unanswered;
        });
        job->start();
    }

    QThread* m_thread;
    QObject* m_context;
    std::mutex m_lock;  // starting and stopping m_thread
    bool m_running = false;
    std::shared_ptr<std::atomic<int>> m_unanswered = std::make_shared<std::atomic<int>>(0);
};

std::string error_text(const Outcome& outcome) {
    return outcome.message.empty() ? std::string("Unknown vault error") : outcome.message;
}

VaultError failure_of(const Outcome& outcome) {
    const std::string text = error_text(outcome);
    VaultProblem problem = vault_problem_of(text);
    if (outcome.error == QKeychain::NoBackendAvailable) problem = VaultProblem::Unavailable;
    if (outcome.error == QKeychain::AccessDenied || outcome.error == QKeychain::AccessDeniedByUser) problem = VaultProblem::Locked;
    return VaultError(text, problem);
}

bool contains_any(const std::string& text, std::initializer_list<std::string_view> needles) {
    return std::any_of(needles.begin(), needles.end(), [&](std::string_view needle) { return text.find(needle) != std::string::npos; });
}

}  // namespace

VaultProblem vault_problem_of(const std::string& vault_text) {
    const std::string text = to_lower_ascii(vault_text);
    // A keyring that is locked, or whose default collection cannot be opened without the
    // user unlocking it ("Object does not exist at path .../collection/login").
    if (contains_any(text, {"locked", "object does not exist at path", "prompt", "dismissed"})) return VaultProblem::Locked;
    // No Secret Service on the bus, no session bus at all, or a vault that never answers.
    if (contains_any(text, {"org.freedesktop.secrets", "serviceunknown", "d-bus", "dbus", "could not connect",
                            "did not answer", "could not be reached", "still busy", "no backend", "not available"}))
        return VaultProblem::Unavailable;
    return VaultProblem::Other;
}

KeychainVault::KeychainVault(std::chrono::milliseconds time_limit) : m_time_limit(time_limit) {}

std::optional<std::string> KeychainVault::read(const std::string& service, const std::string& account) {
    const Outcome outcome = VaultThread::instance().run(Operation::Read, service, account, {}, m_time_limit);
    if (outcome.error == QKeychain::EntryNotFound) return std::nullopt;
    if (outcome.error != QKeychain::NoError) throw failure_of(outcome);
    return outcome.data;
}

void KeychainVault::write(const std::string& service, const std::string& account, const std::string& secret) {
    const Outcome outcome = VaultThread::instance().run(Operation::Write, service, account, secret, m_time_limit);
    if (outcome.error != QKeychain::NoError) throw failure_of(outcome);
}

void KeychainVault::remove(const std::string& service, const std::string& account) {
    const Outcome outcome = VaultThread::instance().run(Operation::Remove, service, account, {}, m_time_limit);
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound) throw failure_of(outcome);
}

}  // namespace corvane
