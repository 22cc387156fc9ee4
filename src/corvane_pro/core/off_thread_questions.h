// Questions that may keep a thread waiting (the bar cache while another process writes it, a
// keyring that is slow to answer) asked on a worker thread of their own, one at a time, with
// each answer handed back to the owner's thread by a queued call, so that thread never waits.
// Answers still on their way when the object goes are dropped. Made, used and destroyed on
// one thread (the GUI thread); the questions run on the worker.
#pragma once

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <memory>
#include <string>
#include <utility>

#include "corvane_pro/utils/worker_pool.h"

namespace corvane {

class OffThreadQuestions final {
public:
    explicit OffThreadQuestions(std::string thread_name);
    ~OffThreadQuestions();
    OffThreadQuestions(const OffThreadQuestions&) = delete;
    OffThreadQuestions& operator=(const OffThreadQuestions&) = delete;

    // Runs `question` (which must not throw) on the worker, then `answer(result)` on this
    // object's thread from its event loop, unless this object is gone by then.
    template <typename Question, typename Answer>
    void ask(Question question, Answer answer) {
        m_pool.submit([question = std::move(question), answer = std::move(answer), receiver = m_receiver,
                       closed = m_closed]() mutable {
            auto result = question();
            if (closed->load()) return;
            QMetaObject::invokeMethod(
                receiver.get(),
                [answer = std::move(answer), result = std::move(result), closed]() mutable {
                    if (!closed->load()) answer(std::move(result));
                },
                Qt::QueuedConnection);
        });
    }

private:
    std::shared_ptr<std::atomic<bool>> m_closed = std::make_shared<std::atomic<bool>>(false);
    // Lives on the owner's thread, as long as a question still holds it.
    std::shared_ptr<QObject> m_receiver;
    SingleWorkerPool m_pool;
};

}  // namespace corvane
