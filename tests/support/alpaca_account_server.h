// Stands in for Alpaca's paper and live trading APIs on 127.0.0.1: each environment's
// /v2/account answers with a status and body the test sets, and the process environment
// points the app's endpoints at it while the object lives. Test thread only (handlers run on
// the server's threads and only read the answers under a lock).
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "support/local_http_server.h"
#include "support/temp_dir.h"

namespace corvane::test {

class AlpacaAccountServer final {
public:
    struct Answer {
        int status = 200;
        std::string body = R"({"status": "ACTIVE"})";
    };

    AlpacaAccountServer();
    ~AlpacaAccountServer();  // releases held requests, then stops the server
    AlpacaAccountServer(const AlpacaAccountServer&) = delete;
    AlpacaAccountServer& operator=(const AlpacaAccountServer&) = delete;

    void answer_paper(Answer answer);
    void answer_live(Answer answer);
    // Every request waits until release() (or the server's end) before it is answered.
    void hold_answers();
    void release();

    int paper_calls() const { return m_paper_calls; }
    int live_calls() const { return m_live_calls; }

private:
    void _serve(const std::string& path, bool paper);

    LocalHttpServer m_server;
    std::mutex m_mutex;
    Answer m_paper, m_live;
    bool m_holding = false;
    std::condition_variable m_released;
    std::atomic<int> m_paper_calls{0}, m_live_calls{0};
    std::unique_ptr<ScopedEnv> m_paper_url, m_live_url;
};

}  // namespace corvane::test
