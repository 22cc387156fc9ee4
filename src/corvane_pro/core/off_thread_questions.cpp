/*
 * Sets up the worker and shuts it down, setting the closed flag first so late answers are dropped.
 */
#include "corvane_pro/core/off_thread_questions.h"

namespace corvane {

OffThreadQuestions::OffThreadQuestions(std::string thread_name)
    : m_receiver(new QObject, &release_shared_qobject), m_pool(std::move(thread_name)) {}

OffThreadQuestions::~OffThreadQuestions() {
    m_closed->store(true);
    m_pool.shutdown();
}

}  // namespace corvane
