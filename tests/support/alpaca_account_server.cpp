/*
 * Answers account requests for a paper and a live environment with whatever the test has set, and
 * can hold the answers back to show a request in progress. One mutex guards the answers and the
 * hold flag, and a condition variable wakes the held handlers. The call counters are atomic, so
 * they can be read without that lock.
 */
#include "support/alpaca_account_server.h"

namespace corvane::test {

AlpacaAccountServer::AlpacaAccountServer() {
    _serve("/paper/v2/account", true);
    _serve("/live/v2/account", false);
    m_server.start();
    // The URLs contain the port, which is known only after start().
    m_paper_url = std::make_unique<ScopedEnv>("CORVANE_ALPACA_PAPER_URL", m_server.url("/paper"));
    m_live_url = std::make_unique<ScopedEnv>("CORVANE_ALPACA_LIVE_URL", m_server.url("/live"));
}

AlpacaAccountServer::~AlpacaAccountServer() {
    // Held handlers must be let go first, because stopping waits for the server's thread. Stopping
    // here also ends the handlers before the mutex and answers they use are destroyed.
    release();
    m_server.stop();
}

void AlpacaAccountServer::_serve(const std::string& path, bool paper) {
    m_server.server().Get(path, [this, paper](const httplib::Request&, httplib::Response& response) {
        // Counted before the wait, so a test can see that a held request has arrived.
        ++(paper ? m_paper_calls : m_live_calls);
        std::unique_lock lock(m_mutex);
        m_released.wait(lock, [this] { return !m_holding; });
        // Chosen after the wait, so an answer set during the hold is the one sent.
        const Answer& answer = paper ? m_paper : m_live;
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    });
}

void AlpacaAccountServer::answer_paper(Answer answer) {
    std::lock_guard lock(m_mutex);
    m_paper = std::move(answer);
}

void AlpacaAccountServer::answer_live(Answer answer) {
    std::lock_guard lock(m_mutex);
    m_live = std::move(answer);
}

void AlpacaAccountServer::hold_answers() {
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void AlpacaAccountServer::release() {
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_released.notify_all();
}

}  // namespace corvane::test
