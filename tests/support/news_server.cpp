/*
 * Answers news requests over local HTTP from a scripted queue and builds the JSON bodies to put in
 * it. The handler records a request, waits while answers are held, then takes the front answer,
 * all under the mutex that the test-side methods also lock.
 */
#include "support/news_server.h"

#include "corvane_pro/utils/json_io.h"

namespace corvane::test {

AlpacaNewsServer::AlpacaNewsServer() {
    m_server.server().Get("/v1beta1/news", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(m_mutex);
        // Recorded before the wait, so a test can see that a request has arrived while its answer
        // is still held.
        m_seen.push_back({request.target, request.get_header_value("APCA-API-KEY-ID"),
                          request.get_header_value("APCA-API-SECRET-KEY"), request.get_header_value("Accept"),
                          request.get_header_value("User-Agent")});
        // Waiting gives up the mutex, so the test can still call answer() or release(). The answer
        // is chosen after waking, so one set during the hold applies.
        m_released.wait(lock, [this] { return !m_holding; });
        const Answer answer = m_answers.front();
        // The last entry is never popped: with answers A and B, three requests get A, B, B.
        if (m_answers.size() > 1) m_answers.pop_front();
        response.status = answer.status;
        response.set_content(answer.body, "application/json");
    });
    m_server.start();
    m_data_url = std::make_unique<ScopedEnv>("CORVANE_ALPACA_DATA_URL", m_server.url());
}

AlpacaNewsServer::~AlpacaNewsServer() {
    // A handler blocked in the wait can finish only once the hold is lifted, so this comes before
    // stopping.
    release();
    m_server.stop();
}

void AlpacaNewsServer::answer(std::vector<Answer> answers) {
    std::lock_guard lock(m_mutex);
    m_answers.assign(answers.begin(), answers.end());
    // The handler calls front() unconditionally, so the queue must never be empty; an empty list
    // becomes one default answer, status 200 with no news.
    if (m_answers.empty()) m_answers.push_back(Answer{});
}

void AlpacaNewsServer::hold_answers() {
    std::lock_guard lock(m_mutex);
    m_holding = true;
}

void AlpacaNewsServer::release() {
    {
        std::lock_guard lock(m_mutex);
        m_holding = false;
    }
    m_released.notify_all();
}

std::vector<AlpacaNewsServer::Seen> AlpacaNewsServer::requests() const {
    std::lock_guard lock(m_mutex);
    return m_seen;
}

std::size_t AlpacaNewsServer::request_count() const {
    std::lock_guard lock(m_mutex);
    return m_seen.size();
}

std::string news_row(const std::string& headline, const std::string& url, const std::string& created_at,
                     const std::string& source, const std::string& summary) {
    Json row = Json::object();
    row["id"] = 24843171;
    if (!headline.empty()) row["headline"] = headline;
    row["author"] = "Newsdesk";
    if (!created_at.empty()) {
        row["created_at"] = created_at;
        row["updated_at"] = created_at;
    }
    if (!summary.empty()) row["summary"] = summary;
    if (!url.empty()) row["url"] = url;
    row["images"] = Json::array({Json{{"size", "thumb"}, {"url", "https://cdn.example.com/thumb.jpg"}}});
    row["symbols"] = Json::array({"AAPL"});
    if (!source.empty()) row["source"] = source;
    return dump_json(row, JsonFormat::compact());
}

std::string news_body(const std::vector<std::string>& rows) {
    std::string body = R"({"news": [)";
    // Rows are joined as raw text, so each must already be valid JSON, as news_row returns; no
    // rows give an empty array.
    for (std::size_t i = 0; i < rows.size(); ++i) body += (i > 0 ? "," : "") + rows[i];
    return body + R"(], "next_page_token": null})";
}

}  // namespace corvane::test
