// The scanner's request layer: pacing, the JSON fetch with its three attempts, the choice of
// the market-data feed and the asset list. Runs on the scan's worker thread.
#include <fmt/format.h>

#include <cstdint>

#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr int MAX_ATTEMPTS = 3;
constexpr double RETRY_STEP_SECONDS = 1.25;
constexpr std::size_t ERROR_DETAIL_CHARACTERS = 500;
constexpr std::size_t FEED_PROBE_SYMBOLS = 5;

Logger logger() { return get_logger("corvane_pro.live_scan"); }

void append_code_point(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The first `limit` characters of a body decoded as UTF-8, each maximal invalid sequence
// replaced by U+FFFD (the usual "replace" decoding).
std::string decode_utf8_prefix(const std::string& bytes, std::size_t limit) {
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
    while (i < bytes.size() && characters < limit) {
        const unsigned char lead = byte(i);
        ++characters;
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        int length = 0;
        unsigned char low = 0x80, high = 0xBF;
        std::uint32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, cp = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, cp = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, cp = lead & 0x07;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
        std::size_t used = 1;
        bool valid = length > 0;
        for (int k = 1; valid && k < length; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            const unsigned char next = at < bytes.size() ? byte(at) : 0;
            const bool in_range = at < bytes.size() && next >= (k == 1 ? low : 0x80) && next <= (k == 1 ? high : 0xBF);
            if (!in_range)
                valid = false;
            else
                cp = (cp << 6) | (next & 0x3F), ++used;
        }
        if (valid)
            append_code_point(out, cp);
        else
            out += "\xEF\xBF\xBD";
        i += used;
    }
    return out;
}

std::string error_detail(const std::string& body) {
    return trim_whitespace(decode_utf8_prefix(body, ERROR_DETAIL_CHARACTERS));
}

bool is_retried_status(int status) {
    return status == 429 || status == 500 || status == 502 || status == 503 || status == 504;
}

std::string message_or_type(const std::exception& error) {
    const std::string message = error.what();
    return message.empty() ? error_class_name(error) : message;
}

}  // namespace

HttpRequest AlpacaLiveScanner::_request(const std::string& url, const HttpFields& query) const {
    HttpRequest request;
    request.url = url;
    request.query = query;
    request.headers = {{"APCA-API-KEY-ID", m_credentials.alpaca_key},
                       {"APCA-API-SECRET-KEY", m_credentials.alpaca_secret},
                       {"Accept", "application/json"},
                       {"User-Agent", USER_AGENT}};
    request.timeout_seconds = m_timeout;
    return request;
}

void AlpacaLiveScanner::_pace_request() {
    for (;;) {
        if (stop_requested()) throw ScanStopped();
        const double now = m_clock->now_seconds();
        while (!m_request_window.empty() && now - m_request_window.front() >= API_REQUEST_WINDOW_SECONDS)
            m_request_window.pop_front();
        if (m_request_window.size() < static_cast<std::size_t>(API_REQUESTS_PER_MINUTE)) {
            m_request_window.push_back(now);
            return;
        }
        const double wait = std::max(0.05, API_REQUEST_WINDOW_SECONDS - (now - m_request_window.front()) + 0.05);
        logger().info("Alpaca request pacing active; waiting {:.2f} seconds to remain below the free-plan limit", wait);
        m_sleeper->sleep_seconds(wait);
    }
}

void AlpacaLiveScanner::_fetch(const std::string& url, const HttpFields& query,
                               const std::function<void(const std::string&)>& read) {
    std::string last_error;
    for (int attempt = 1; attempt <= MAX_ATTEMPTS; ++attempt) {
        _pace_request();
        try {
            const HttpResponse response = m_http->get(_request(url, query));
            if (response.ok()) {
                try {
                    read(response.body);
                    return;
                } catch (const std::exception& error) {
                    last_error = std::string("Alpaca response could not be processed: ") + error.what();
                }
            } else {
                const std::string detail = error_detail(response.body);
                if (response.status == 401 || response.status == 403)
                    throw LiveScanError(fmt::format("HTTP {}: Alpaca rejected the saved API key and secret. {}",
                                                    response.status, detail));
                last_error = fmt::format("HTTP {}: {}", response.status, detail.empty() ? response.reason : detail);
                if (!is_retried_status(response.status)) throw LiveScanError(last_error);
            }
        } catch (const HttpTransportError& error) {
            last_error = error.kind() == HttpTransportError::Kind::ReadTimeout
                             ? std::string("Alpaca response could not be processed: ") + error.what()
                             : std::string("Could not reach Alpaca: ") + error.what();
        }
        if (attempt < MAX_ATTEMPTS) m_sleeper->sleep_seconds(attempt * RETRY_STEP_SECONDS);
    }
    throw LiveScanError(last_error.empty() ? "Alpaca request failed after three attempts." : last_error);
}

Json AlpacaLiveScanner::_get_json(const std::string& url, const HttpFields& query) {
    Json result;
    _fetch(url, query, [&result](const std::string& body) { result = parse_json(body); });
    return result;
}

BarPage AlpacaLiveScanner::_get_bar_page(const std::string& url, const HttpFields& query) {
    BarPage page;
    _fetch(url, query, [&page](const std::string& body) { page = parse_bar_page(body); });
    return page;
}

std::string AlpacaLiveScanner::_select_market_data_feed(const std::vector<std::string>& symbols) {
    std::vector<std::string> probe;
    for (std::size_t i = 0; i < symbols.size() && i < FEED_PROBE_SYMBOLS; ++i)
        if (_plain_symbol(symbols[i])) probe.push_back(symbols[i]);
    if (probe.empty()) throw LiveScanError("No valid stock symbol was available to select a market-data feed.");

    std::vector<std::string> notes;
    for (const std::string_view feed_view : FEED_PRIORITY) {
        const std::string feed(feed_view);
        Json snapshots;
        try {
            snapshots =
                _get_json(data_base() + "/v2/stocks/snapshots", {{"symbols", join(probe, ",")}, {"feed", feed}});
        } catch (const LiveScanError& error) {
            if (!_feed_access_unavailable(error)) throw;
            notes.push_back(feed + ": " + error.what());
            logger().info("Alpaca feed {} is not available for this account", feed);
            continue;
        }
        if (snapshots.is_object() && !snapshots.empty()) {
            m_market_data_feed = feed;
            logger().info("Alpaca market-data feed selected: {}", _feed_label(feed));
            return feed;
        }
        notes.push_back(feed + ": no snapshot data returned");
    }
    if (notes.size() > 3) notes.resize(3);
    throw LiveScanError("Alpaca did not provide an available stock market-data feed. " + join(notes, " | "));
}

Json AlpacaLiveScanner::_load_assets() {
    std::vector<std::string> notes;
    for (const std::string* base : {&m_endpoints.alpaca_paper, &m_endpoints.alpaca_live}) {
        try {
            Json assets = _get_json(*base + "/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}});
            // Anything but a list holds no assets (an object's values are not listings).
            return assets.is_array() ? assets : Json::array();
        } catch (const LiveScanError& error) {
            const std::string message = message_or_type(error);
            notes.push_back(message);
            // Keys belong to one environment; only a rejection is worth trying the other.
            if (message.find("HTTP 401") == std::string::npos && message.find("HTTP 403") == std::string::npos) throw;
        }
    }
    throw LiveScanError(
        "Alpaca rejected the saved API key and secret in both Paper and Live environments. Open Settings > API "
        "Connections and enter the current matching key pair. " +
        join(notes, " | "));
}

}  // namespace corvane
