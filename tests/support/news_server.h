// Stands in for Alpaca's news endpoint on 127.0.0.1: /v1beta1/news answers from a queue the
// test fills (the last answer repeats), every request is recorded, answers can be held back,
// and the process environment points the app's market-data address at it while the object
// lives. Test thread only (handlers run on the server's threads and share state under a lock).
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "support/local_http_server.h"
#include "support/temp_dir.h"

namespace corvane::test {

class AlpacaNewsServer final {
public:
    struct Answer {
        int status = 200;
        std::string body = R"({"news": [], "next_page_token": null})";
    };
    struct Seen {
        std::string target;  // path and query exactly as sent
        std::string key_id;
        std::string secret;
        std::string accept;
        std::string user_agent;
    };

    AlpacaNewsServer();
    ~AlpacaNewsServer();  // releases held requests, then stops the server
    AlpacaNewsServer(const AlpacaNewsServer&) = delete;
    AlpacaNewsServer& operator=(const AlpacaNewsServer&) = delete;

    // Answers given in this order; the last one is repeated.
    void answer(std::vector<Answer> answers);
    void hold_answers();
    void release();

    std::vector<Seen> requests() const;
    std::size_t request_count() const;
    std::string url() const { return m_server.url(); }

private:
    LocalHttpServer m_server;
    mutable std::mutex m_mutex;
    std::deque<Answer> m_answers{Answer{}};
    std::vector<Seen> m_seen;
    bool m_holding = false;
    std::condition_variable m_released;
    std::unique_ptr<ScopedEnv> m_data_url;
};

// A news row as the service writes it; empty texts leave the member out.
std::string news_row(const std::string& headline, const std::string& url = "", const std::string& created_at = "",
                     const std::string& source = "", const std::string& summary = "");
// {"news": [rows...], "next_page_token": null}
std::string news_body(const std::vector<std::string>& rows);

}  // namespace corvane::test
