// A pool of exactly one worker thread for the blocking network calls a dialog makes. Tasks
// run one at a time in submission order. shutdown() never waits: queued tasks are dropped,
// a task already running finishes in the background and the thread then ends by itself.
// submit() and shutdown() are called from the owner's thread; tasks run on the worker.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QObject;

namespace corvane {

class SingleWorkerPool final {
public:
    // `thread_name` names the operating-system thread (at most 15 characters are kept).
    explicit SingleWorkerPool(std::string thread_name);
    ~SingleWorkerPool();  // shutdown()
    SingleWorkerPool(const SingleWorkerPool&) = delete;
    SingleWorkerPool& operator=(const SingleWorkerPool&) = delete;

    // Queues a task; false (and nothing queued) after shutdown. Tasks report their own
    // failures; an exception that escapes one is logged with its message and the worker goes on.
    bool submit(std::function<void()> task);
    void shutdown();
    bool is_shut_down() const;

    const std::string& thread_name() const { return m_thread_name; }

private:
    struct State;
    std::string m_thread_name;
    std::shared_ptr<State> m_state;
};

// The deleter of a QObject shared between its owner and the pool's tasks (a bridge whose
// signals carry results back): the last owner deletes it at once when on the object's own
// thread (no event loop may run after the owner, so a deferred delete might never happen), and
// a task that ends later leaves it to that thread's event loop.
void release_shared_qobject(QObject* object);

}  // namespace corvane
