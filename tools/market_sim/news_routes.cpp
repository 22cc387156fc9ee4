// Company news (with a small article page per story, since the app opens story links in a
// browser) and Finnhub's quote.
#include <algorithm>
#include <cctype>

#include "corvane_pro/utils/numeric.h"

#include "sim_routes.h"

namespace corvane::market_sim {

namespace {

// serve_news turns this into text and parses it like a client's own limit, so it has to stay
// between 1 and MAX_NEWS_LIMIT or requests without a limit would answer 422.
constexpr int DEFAULT_NEWS_LIMIT = 10;
constexpr int MAX_NEWS_LIMIT = 50;
constexpr std::size_t MARKET_NEWS_SYMBOLS = 20;  // symbols whose stories make up unfiltered news

// Works one character at a time on the input, so the "&" of an entity it has just written is not
// escaped again: "a<b & c" becomes "a&lt;b &amp; c".
std::string html_escape(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The path has to keep the shape of the article pattern in add_news_routes, capitals, digits, dots
// or hyphens and then a number: story 42 of ABC is "/news/ABC/42". story_images appends to the
// same address.
std::string story_url(const SimContext& context, const NewsStory& story) {
    return "http://127.0.0.1:" + std::to_string(context.port) + "/news/" + story.symbol + "/" + std::to_string(story.id);
}

// Pictures as the service lists them: one object per size, each with its own address.
Json story_images(const SimContext& context, const NewsStory& story) {
    Json images = Json::array();
    // A story without pictures gets an empty array, not null.
    if (!story.has_images) return images;
    // These names are also spelled out in the image route's pattern, and serve_image picks the
    // width by them, so a new size has to be added in all three places.
    for (const char* size : {"large", "small", "thumb"}) {
        Json image = Json::object();
        image["size"] = size;
        image["url"] = story_url(context, story) + "/images/" + size + ".svg";
        images.push_back(std::move(image));
    }
    return images;
}

Json story_json(const SimContext& context, const NewsStory& story, bool include_content) {
    Json item = Json::object();
    item["id"] = story.id;
    item["headline"] = story.headline;
    item["author"] = story.author;
    item["created_at"] = rfc3339(story.created_at);
    item["updated_at"] = rfc3339(story.updated_at);
    item["summary"] = story.summary;
    // The body comes only when asked for; the key is always there.
    item["content"] = include_content && !story.summary.empty() ? "<p>" + html_escape(story.summary) + "</p>" : "";
    // A story that links nowhere has a null "url".
    item["url"] = story.has_url ? Json(story_url(context, story)) : Json();
    item["images"] = story_images(context, story);
    // Still an array, though a generated story belongs to one symbol.
    item["symbols"] = Json::array({story.symbol});
    item["source"] = story.source;
    return item;
}

// Checks run in the order keys, limit, sort, symbols, and the first failure decides the answer.
// When check_alpaca_keys or read_symbols returns false, the handler stops without touching the
// response again.
void serve_news(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    if (!check_alpaca_keys(request, response, context)) return;
    int limit = DEFAULT_NEWS_LIMIT;
    const std::string limit_text = query_value(request, "limit", std::to_string(DEFAULT_NEWS_LIMIT));
    try {
        std::size_t used = 0;
        // stoi stops at the first character that is not a digit, so `used` is compared with the
        // full length: "10abc" gives 10 with used 2 of 5 and is refused. Text without a number and
        // overflow throw by themselves, and the catch below turns all these cases into the same
        // 422.
        limit = std::stoi(limit_text, &used);
        if (used != limit_text.size() || limit < 1 || limit > MAX_NEWS_LIMIT) throw std::out_of_range(limit_text);
    } catch (const std::exception&) {
        send_error(response, 422, "invalid limit: must be between 1 and " + std::to_string(MAX_NEWS_LIMIT));
        return;
    }
    const std::string sort = query_value(request, "sort", "desc");
    if (sort != "asc" && sort != "desc") {
        send_error(response, 422, "invalid sort");
        return;
    }
    // Just the exact text "true" turns the body on; "1" or "True" count as false.
    const bool include_content = query_value(request, "include_content", "false") == "true";
    std::vector<std::string> symbols;
    if (!read_symbols(request, response, context, symbols, false)) return;
    // No symbols means unfiltered news. Assets are taken in listing order, and a rejected one is
    // passed over without using up a place, so a small listing may give fewer than
    // MARKET_NEWS_SYMBOLS.
    if (symbols.empty()) {
        for (const SimAsset& asset : context.model.universe().assets()) {
            if (symbols.size() == MARKET_NEWS_SYMBOLS) break;
            if (!asset.rejected) symbols.push_back(asset.symbol);
        }
    }
    std::vector<NewsStory> stories;
    for (const std::string& symbol : symbols) {
        // A symbol the universe does not know adds no stories and is no error; if none is known,
        // the answer is 200 with an empty list.
        if (const SimAsset* asset = context.model.universe().find(symbol)) {
            for (NewsStory& story : context.model.news(*asset)) stories.push_back(std::move(story));
        }
    }
    // Orders by updated_at, not created_at. The stable sort keeps stories with equal times in the
    // order they were gathered, so the same request lists them the same way.
    std::stable_sort(stories.begin(), stories.end(), [&](const NewsStory& a, const NewsStory& b) {
        return sort == "desc" ? a.updated_at > b.updated_at : a.updated_at < b.updated_at;
    });
    // Cutting has to follow the sort: with 30 stories and limit 10, "desc" keeps the 10 latest and
    // "asc" the 10 earliest.
    if (stories.size() > static_cast<std::size_t>(limit)) stories.resize(static_cast<std::size_t>(limit));
    Json news = Json::array();
    for (const NewsStory& story : stories) news.push_back(story_json(context, story, include_content));
    Json body = Json::object();
    body["news"] = std::move(news);
    // Always null, so a client sees a single page and stories beyond the limit are not offered
    // through a token.
    body["next_page_token"] = nullptr;
    send_json(response, 200, body);
}

// Looks the story up again in the model's news for the symbol in the path. It does not call
// check_alpaca_keys, because a browser following a story link sends no key headers.
void serve_article(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    const std::string symbol = request.matches[1];
    const std::string id = request.matches[2];
    const SimAsset* asset = context.model.universe().find(symbol);
    if (asset != nullptr) {
        for (const NewsStory& story : context.model.news(*asset)) {
            // Ids are compared as text, so a digit string too long for an integer simply fails to
            // match, and "007" does not find story 7.
            if (std::to_string(story.id) != id) continue;
            response.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + html_escape(story.headline) +
                                     "</title></head><body>\n<h1>" + html_escape(story.headline) + "</h1>\n<p><em>" +
                                     html_escape(story.source.empty() ? "Simulated news" : story.source) + ", " +
                                     rfc3339(story.created_at) + "</em></p>\n<p>" + html_escape(story.summary) +
                                     "</p>\n<p>This story was generated by corvane-market-sim. It is not real news.</p>\n"
                                     "</body></html>\n",
                                 "text/html; charset=UTF-8");
            return;
        }
    }
    // Reached for an unknown symbol and for a known symbol that has no story with this id.
    response.status = 404;
    response.set_content("<!DOCTYPE html>\n<html><body><p>No such simulated story.</p></body></html>\n", "text/html; charset=UTF-8");
}

// A plain placeholder picture for every listed image size.
void serve_image(const httplib::Request& request, httplib::Response& response) {
    // Groups 1 and 2 hold the symbol and id, which are not looked up, so a picture is served even
    // for a story that does not exist.
    const std::string size = request.matches[3];
    // The route admits three sizes, so the last branch is "thumb". The height below is three
    // quarters in whole numbers: 2048 gives 1536, and 250 gives 187.
    const int width = size == "large" ? 2048 : size == "small" ? 1024 : 250;
    response.set_content("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                             std::to_string(width * 3 / 4) +
                             "\"><rect width=\"100%\" height=\"100%\" fill=\"#0D2940\"/></svg>\n",
                         "image/svg+xml");
}

void serve_quote(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    // The header wins; the query's token is read when the header is absent or empty.
    std::string token = request.get_header_value("X-Finnhub-Token");
    if (token.empty()) token = query_value(request, "token");
    // With no token configured, any non-empty one passes. A missing token and a wrong one both
    // answer 401 and differ in the message.
    if (token.empty() || (!context.options.finnhub_token.empty() && token != context.options.finnhub_token)) {
        Json body = Json::object();
        body["error"] = token.empty() ? "Please use an API key." : "Invalid API key.";
        send_json(response, 401, body);
        return;
    }
    std::string symbol = query_value(request, "symbol");
    // Lets "abc" find ABC. The lambda takes unsigned char because toupper is undefined for
    // negative values, which a plain char can hold.
    std::transform(symbol.begin(), symbol.end(), symbol.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (symbol.empty()) {
        Json body = Json::object();
        body["error"] = "Symbol is required.";
        send_json(response, 422, body);
        return;
    }
    Json body = Json::object();
    const SimAsset* asset = context.model.universe().find(symbol);
    // A rejected asset is answered like an unknown symbol, with status 200.
    if (asset == nullptr || asset->rejected) {
        // Finnhub answers an unknown symbol with an all-zero quote.
        for (const char* key : {"c", "d", "dp", "h", "l", "o", "pc", "t"}) body[key] = 0;
        // The loop has just set all eight keys to 0; the two change fields are then replaced by
        // null, while prices and time stay 0.
        body["d"] = nullptr;
        body["dp"] = nullptr;
    } else {
        const SymbolSnapshot snapshot = context.model.snapshot(*asset, Feed::Sip);
        const DailyRow& day = snapshot.daily_bar;
        // On an asset's first session there is no earlier bar, so the day's open stands in: open
        // 20 and close 21 give "pc" 20, "d" 1 and "dp" 5.
        const double previous = snapshot.previous_daily_bar ? snapshot.previous_daily_bar->close : day.open;
        body["c"] = day.close;
        body["d"] = round_to(day.close - previous, 4);
        body["dp"] = round_to((day.close / previous - 1.0) * 100.0, 4);
        body["h"] = day.high;
        body["l"] = day.low;
        body["o"] = day.open;
        body["pc"] = previous;
        body["t"] = std::chrono::duration_cast<std::chrono::seconds>(snapshot.latest_trade.time.time_since_epoch()).count();
    }
    send_json(response, 200, body);
}

}  // namespace

// The handlers keep a reference to the context, so it must outlive the server's serving. httplib
// matches a pattern against the whole path, so the article pattern does not catch picture
// addresses, which go on after the id.
void add_news_routes(httplib::Server& server, const SimContext& context) {
    server.Get("/v1beta1/news",
               [&context](const httplib::Request& request, httplib::Response& response) { serve_news(request, response, context); });
    server.Get(R"(/news/([A-Z0-9.\-]+)/([0-9]+))",
               [&context](const httplib::Request& request, httplib::Response& response) { serve_article(request, response, context); });
    server.Get(R"(/news/([A-Z0-9.\-]+)/([0-9]+)/images/(large|small|thumb)\.svg)",
               [](const httplib::Request& request, httplib::Response& response) { serve_image(request, response); });
    server.Get("/api/v1/quote",
               [&context](const httplib::Request& request, httplib::Response& response) { serve_quote(request, response, context); });
}

}  // namespace corvane::market_sim
