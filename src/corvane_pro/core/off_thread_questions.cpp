#include "corvane_pro/core/off_thread_questions.h"

#include <QThread>

namespace corvane {

namespace {

// The last owner may be a question finishing on the worker: the receiver then goes from its own
// thread's event loop, after any answer already queued to it.
void release_receiver(QObject* receiver) {
    if (receiver->thread() == QThread::currentThread())
        delete receiver;
    else
        receiver->deleteLater();
}

}  // namespace

OffThreadQuestions::OffThreadQuestions(std::string thread_name)
    : m_receiver(new QObject, &release_receiver), m_pool(std::move(thread_name)) {}

OffThreadQuestions::~OffThreadQuestions() {
    m_closed->store(true);
    m_pool.shutdown();
}

}  // namespace corvane
