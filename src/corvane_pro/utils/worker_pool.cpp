/*
 * Runs submitted tasks one at a time, in order of submission, on a single thread that waits on a
 * condition variable. The pool and its thread share ownership of the state, so shutdown can detach
 * the thread without waiting for a running task. Stopping is final: queued tasks are dropped and
 * later ones refused.
 */
#include "corvane_pro/utils/worker_pool.h"

#include <QObject>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "corvane_pro/utils/logging_config.h"

#if defined(__linux__)
#include <pthread.h>
#endif

namespace corvane {

// Shared with the worker thread, which may outlive the pool object after shutdown().
struct SingleWorkerPool::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::thread thread;
};

namespace {

Logger logger() { return get_logger("corvane_pro.worker_pool"); }

// Runs a task; what it throws is logged with its message, and the worker goes on.
void run_task(const std::function<void()>& task, const std::string& thread_name) {
    // An exception that escaped the thread's function would end the whole process through
    // std::terminate.
    try {
        task();
    } catch (const std::exception& error) {
        logger().exception(fmt::format("A task on worker {} failed: {}", thread_name, error.what()), error);
    } catch (...) {
        logger().error("A task on worker {} failed with an unknown error", thread_name);
    }
}

void name_current_thread(const std::string& name) {
#if defined(__linux__)
    // Linux allows 16 bytes for a thread name including the terminating null and rejects longer
    // ones, hence the cut to 15.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
#else
    (void)name;
#endif
}

}  // namespace

SingleWorkerPool::SingleWorkerPool(std::string thread_name)
    : m_thread_name(std::move(thread_name)), m_state(std::make_shared<State>()) {
    // The lambda copies the shared pointer and the name instead of capturing this, because it may
    // still run after the pool object is gone.
    m_state->thread = std::thread([state = m_state, name = m_thread_name] {
        name_current_thread(name);
        for (;;) {
            std::function<void()> task;
            {
                // The lock covers only the taking of a task. While the task runs, other threads
                // can submit, and so can the task itself.
                std::unique_lock lock(state->mutex);
                state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
                if (state->stopping) return;
                task = std::move(state->queue.front());
                state->queue.pop_front();
            }
            run_task(task, name);
        }
    });
}

SingleWorkerPool::~SingleWorkerPool() { shutdown(); }

bool SingleWorkerPool::submit(std::function<void()> task) {
    {
        std::lock_guard lock(m_state->mutex);
        // Testing and queueing under one lock means no task can slip in after shutdown has cleared
        // the queue.
        if (m_state->stopping) return false;
        m_state->queue.push_back(std::move(task));
    }
    m_state->wake.notify_one();
    return true;
}

// Returns without waiting, so a task already running may outlast the pool and must own or share
// whatever it uses. Repeated calls do nothing, which lets the destructor follow an explicit
// shutdown.
void SingleWorkerPool::shutdown() {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->stopping) return;
        m_state->stopping = true;
        m_state->queue.clear();
    }
    m_state->wake.notify_one();
    // The worker holds its own reference to the state; a running task ends on its own.
    if (m_state->thread.joinable()) m_state->thread.detach();
}

bool SingleWorkerPool::is_shut_down() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->stopping;
}

// A QObject must be destroyed in the thread it belongs to. From elsewhere the deletion is posted
// to that thread and happens once its event loop handles it. The object must not be null.
void release_shared_qobject(QObject* object) {
    if (object->thread() == QThread::currentThread())
        delete object;
    else
        object->deleteLater();
}

}  // namespace corvane
