// The market-data API: snapshots and daily bars, with the feed rules the app relies on.
#include <charconv>

#include "bar_pages.h"
#include "sim_routes.h"

namespace corvane::market_sim {

namespace {

// Gives the wording for the end of the refusal sentence. Names other than the two tested get the
// SIP text, so callers check the feed name first.
const char* feed_data_name(const std::string& feed) {
    if (feed == "iex") return "IEX data";
    if (feed == "delayed_sip") return "delayed SIP data";
    return "recent SIP data";
}

// The status comes from the caller, because an injected denial may carry another one than the
// plan's own 403.
void send_feed_denial(httplib::Response& response, int status, const std::string& feed) {
    send_error(response, status, std::string("subscription does not permit querying ") + feed_data_name(feed));
}

// How late the free plan sees consolidated data.
constexpr auto SIP_DELAY = std::chrono::minutes{15};

// The moment a feed's answer describes: the market time, 15 minutes earlier for delayed data;
// nothing (the close) when the market stands after the close.
std::optional<Instant> feed_moment(const SimContext& context, bool delayed) {
    const std::optional<Instant> market = context.time.market_time();
    if (!market) return std::nullopt;
    // With the market at 10:00 a delayed feed answers as of 09:45.
    return delayed ? *market - SIP_DELAY : *market;
}

// The letter of the consolidated tape a listing reports to: C for NASDAQ, A for NYSE, B for the
// other exchanges.
const char* tape_of(const SimAsset& asset) {
    if (asset.exchange == "NASDAQ") return "C";
    if (asset.exchange == "NYSE") return "A";
    return "B";
}

// Used for both daily bars of a snapshot. bars_body writes the same members by hand, so a change
// to the names or fields here has to be made there too.
Json daily_json(const MarketModel& model, const DailyRow& row) {
    Json bar = Json::object();
    bar["t"] = model.bar_time_text(row);
    bar["o"] = row.open;
    bar["h"] = row.high;
    bar["l"] = row.low;
    bar["c"] = row.close;
    bar["v"] = row.volume;
    bar["n"] = row.trades;
    bar["vw"] = row.vwap;
    return bar;
}

template <typename T>
void append_number(std::string& out, T value) {
    // std::to_chars writes the shortest text that reads back as the same number, without regard to
    // the locale and without a terminating zero, hence the append by end pointer. 32 bytes hold
    // any double or 64-bit integer in this form. The value must be finite, since JSON has no text
    // for infinity or NaN.
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out.append(buffer, end);
}

// Bar pages run to ten thousand rows, so they are written directly rather than built as a
// document first; symbols are checked ticker texts and need no escaping.
std::string bars_body(const MarketModel& model, const BarsPage& page, const std::optional<std::string>& next_token) {
    std::string out = "{\"bars\":{";
    // Commas go before every entry but the first, here by a flag and for rows by the index. A page
    // without bars comes out as {"bars":{},"next_page_token":null}.
    bool first_symbol = true;
    for (const auto& [symbol, rows] : page.bars) {
        if (!first_symbol) out += ',';
        first_symbol = false;
        out += '"' + symbol + "\":[";
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const DailyRow& row = rows[i];
            out += i == 0 ? "{\"t\":\"" : ",{\"t\":\"";
            out += model.bar_time_text(row);
            out += "\",\"o\":";
            append_number(out, row.open);
            out += ",\"h\":";
            append_number(out, row.high);
            out += ",\"l\":";
            append_number(out, row.low);
            out += ",\"c\":";
            append_number(out, row.close);
            out += ",\"v\":";
            append_number(out, row.volume);
            out += ",\"n\":";
            append_number(out, row.trades);
            out += ",\"vw\":";
            append_number(out, row.vwap);
            out += '}';
        }
        out += ']';
    }
    out += "},\"next_page_token\":";
    // The null tells the client that this was the last page.
    out += next_token ? json_quote(*next_token) : std::string("null");
    out += '}';
    return out;
}

// The best bid and offer around the latest trade, a cent or so either side.
Json quote_json(const SimAsset& asset, const TradePrint& trade) {
    // A trade at 20.00 gives a bid of 19.99 and an ask of 20.01; one at 0.50 gives 0.4999 and
    // 0.5001.
    const double half_spread = trade.price >= 1.0 ? 0.01 : 0.0001;
    Json quote = Json::object();
    quote["t"] = rfc3339(trade.time, true);
    quote["ax"] = trade.exchange_code;
    quote["ap"] = trade.price + half_spread;
    // Sizes are derived from the trade's id, so the same trade always gets the same quote. They
    // run from 1 to 9: id 100 gives an ask size of 2 (100 % 9 is 1) and a bid size of 3 (100 / 9
    // is 11, and 11 % 9 is 2).
    quote["as"] = 1 + static_cast<std::int64_t>(trade.id % 9);
    quote["bx"] = trade.exchange_code;
    // Keeps the bid from going below zero when the price is smaller than the half spread.
    quote["bp"] = std::max(0.0, trade.price - half_spread);
    quote["bs"] = 1 + static_cast<std::int64_t>(trade.id / 9 % 9);
    quote["c"] = Json::array({"R"});
    quote["z"] = tape_of(asset);
    return quote;
}

Json snapshot_json(const MarketModel& model, const SimAsset& asset, const SymbolSnapshot& snapshot) {
    Json trade = Json::object();
    trade["t"] = rfc3339(snapshot.latest_trade.time, true);
    trade["x"] = snapshot.latest_trade.exchange_code;
    trade["p"] = snapshot.latest_trade.price;
    trade["s"] = snapshot.latest_trade.size;
    trade["c"] = Json::array({"@"});
    trade["i"] = snapshot.latest_trade.id;
    trade["z"] = tape_of(asset);

    Json minute = Json::object();
    minute["t"] = rfc3339(snapshot.minute_bar.time);
    minute["o"] = snapshot.minute_bar.open;
    minute["h"] = snapshot.minute_bar.high;
    minute["l"] = snapshot.minute_bar.low;
    minute["c"] = snapshot.minute_bar.close;
    minute["v"] = snapshot.minute_bar.volume;
    minute["n"] = snapshot.minute_bar.trades;
    minute["vw"] = snapshot.minute_bar.vwap;

    Json body = Json::object();
    body["latestTrade"] = trade;
    // Built from the same trade as latestTrade, so the two sections agree on time and exchange
    // code.
    body["latestQuote"] = quote_json(asset, snapshot.latest_trade);
    body["minuteBar"] = minute;
    body["dailyBar"] = daily_json(model, snapshot.daily_bar);
    // A listing on its first session has no previous bar: the service writes the section as null.
    body["prevDailyBar"] = snapshot.previous_daily_bar ? daily_json(model, *snapshot.previous_daily_bar) : Json();
    return body;
}

// The checks run in a fixed order, and the first that fails decides the answer: keys, feed name,
// injected denial, plan, symbols. Data is produced only after all of them pass.
void serve_snapshots(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    if (!check_alpaca_keys(request, response, context)) return;
    const std::string feed_name = query_value(request, "feed", "sip");
    const std::optional<Feed> feed = feed_from_text(feed_name);
    if (!feed) {
        send_error(response, 422, "invalid feed");
        return;
    }
    // Comes before the plan check, so for the sip feed on the free plan an injected status, such
    // as 422, is sent in place of the plan's 403.
    if (const std::optional<int> denial = context.faults.snapshot_denial(feed_name)) {
        send_feed_denial(response, *denial, feed_name);
        return;
    }
    // Only the real-time consolidated feed is closed to the free plan; delayed_sip and iex go on.
    if (context.options.plan == Plan::Free && *feed == Feed::Sip) {
        send_feed_denial(response, 403, feed_name);
        return;
    }
    std::vector<std::string> symbols;
    if (!read_symbols(request, response, context, symbols)) return;
    const std::optional<Instant> as_of = feed_moment(context, *feed == Feed::DelayedSip);
    Json body = Json::object();
    // With the empty-snapshot fault on, the answer is still a 200, but its object has no symbols
    // at all, unlike the null written for a symbol without data.
    if (!context.faults.empty_snapshots(feed_name)) {
        for (const std::string& symbol : symbols) {
            // A symbol the service does not know, or has no data for (an OTC listing, say), is
            // answered, as null.
            const SimAsset* asset = context.model.universe().find(symbol);
            body[symbol] = asset == nullptr || context.no_snapshot_data.contains(symbol)
                               ? Json()
                               : snapshot_json(context.model, *asset, context.model.snapshot(*asset, *feed, as_of));
        }
    }
    send_json(response, 200, body);
}

// Reads the bar query; on a bad value writes the service's answer and returns nothing.
std::optional<BarsQuery> read_bars_query(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    BarsQuery query;
    const std::string timeframe = query_value(request, "timeframe");
    if (timeframe != "1Day" && timeframe != "1D" && timeframe != "1day") {
        send_error(response, 422, timeframe.empty() ? "missing timeframe" : "invalid timeframe");
        return std::nullopt;
    }
    // Bars are served only for the sip and iex feeds; delayed data comes from sip.
    const std::string feed_name = query_value(request, "feed", "sip");
    if (feed_name != "sip" && feed_name != "iex") {
        send_error(response, 422, "invalid feed");
        return std::nullopt;
    }
    // The optional can be read without a test because the name is known to be sip or iex by now.
    query.feed = *feed_from_text(feed_name);
    if (const std::optional<int> denial = context.faults.bars_denial(feed_name)) {
        send_feed_denial(response, *denial, feed_name);
        return std::nullopt;
    }
    const std::string adjustment = query_value(request, "adjustment", "raw");
    // Dividends do not change prices here: "all" gives the same bars as "split", and "dividend"
    // the same as "raw".
    if (adjustment == "split" || adjustment == "all") query.adjustment = Adjustment::Split;
    else if (adjustment == "raw" || adjustment == "dividend") query.adjustment = Adjustment::Raw;
    else {
        send_error(response, 422, "invalid adjustment");
        return std::nullopt;
    }
    // Without a start the service answers the current day only.
    query.start = context.model.bar_time(context.model.session_date());
    // Each name is paired with the member it sets. A parameter that is absent leaves the value
    // already there: the session date for start, Instant::max() for end.
    for (const auto& [key, target] : {std::pair{"start", &query.start}, std::pair{"end", &query.end}}) {
        if (!request.has_param(key)) continue;
        const std::optional<Instant> moment = parse_timestamp(request.get_param_value(key));
        if (!moment) {
            send_error(response, 422, std::string("invalid ") + key);
            return std::nullopt;
        }
        *target = *moment;
    }
    // The free plan may read consolidated bars only up to 15 minutes ago, which is also where
    // they end when the request names no end.
    const bool delayed = context.options.plan == Plan::Free && query.feed == Feed::Sip;
    if (delayed) {
        // Measured from present(), not from the market time used for as_of, which may be empty.
        // With the present at 10:00, an end of 09:45 is accepted and one of 09:46 refused.
        const Instant latest = context.time.present() - SIP_DELAY;
        if (!request.has_param("end")) {
            query.end = latest;
        } else if (query.end > latest) {
            send_feed_denial(response, 403, feed_name);
            return std::nullopt;
        }
    }
    query.as_of = feed_moment(context, delayed);
    // An earlier end also moves the moment the session's bar stands at: with the market at 14:00
    // and an end of 11:00, the bar is taken as of 11:00. When as_of is empty it stays so, and the
    // bar is final.
    if (query.as_of && request.has_param("end")) query.as_of = std::min(*query.as_of, query.end);
    // The default goes through the same parsing as a given value.
    const std::string limit = query_value(request, "limit", std::to_string(DEFAULT_BARS_LIMIT));
    try {
        std::size_t used = 0;
        query.limit = std::stoi(limit, &used);
        // std::stoi accepts a leading number, so "100x" is caught by comparing lengths. Throwing
        // here joins that case and the range check with stoi's own exceptions in the one 422
        // answer.
        if (used != limit.size() || query.limit < 1 || query.limit > MAX_BARS_LIMIT) throw std::out_of_range(limit);
    } catch (const std::exception&) {
        send_error(response, 422, "invalid limit: must be between 1 and " + std::to_string(MAX_BARS_LIMIT));
        return std::nullopt;
    }
    const std::string sort = query_value(request, "sort", "asc");
    if (sort != "asc" && sort != "desc") {
        send_error(response, 422, "invalid sort");
        return std::nullopt;
    }
    query.descending = sort == "desc";
    // An empty token counts as none and asks for the first page.
    if (request.has_param("page_token") && !request.get_param_value("page_token").empty()) {
        // A token that does not decode is answered 400, where the other bad values above get 422.
        query.from = decode_page_token(request.get_param_value("page_token"));
        if (!query.from) {
            send_error(response, 400, "invalid page token");
            return std::nullopt;
        }
    }
    if (!read_symbols(request, response, context, query.symbols)) return std::nullopt;
    return query;
}

void serve_bars(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    if (!check_alpaca_keys(request, response, context)) return;
    const std::optional<BarsQuery> query = read_bars_query(request, response, context);
    if (!query) return;
    BarsPage page;
    // bars_page throws when a well-formed token names a symbol that is not in this query, for
    // example when the client changed its symbols between pages.
    try {
        page = bars_page(context.model, *query);
    } catch (const std::invalid_argument& error) {
        send_error(response, 400, error.what());
        return;
    }
    std::optional<std::string> next_token;
    // The fault starts with the second page: the first has no incoming token and gets a real one,
    // and from then on each answer hands back the token it was asked with, even when no rows
    // remain. A client that just follows tokens would keep asking for the same page.
    if (context.options.faults.repeat_page_token && query->from) next_token = request.get_param_value("page_token");
    else if (page.next) next_token = encode_page_token(*page.next);
    response.status = 200;
    // The body is already finished text, so it is set directly and not through send_json, which
    // the snapshots use.
    response.set_content(bars_body(context.model, page, next_token), "application/json; charset=UTF-8");
}

}  // namespace

// The handlers keep a reference to the context and run long after this function returns, so the
// context must outlive the server's use of these routes.
void add_market_data_routes(httplib::Server& server, const SimContext& context) {
    server.Get("/v2/stocks/snapshots",
               [&context](const httplib::Request& request, httplib::Response& response) { serve_snapshots(request, response, context); });
    server.Get("/v2/stocks/bars",
               [&context](const httplib::Request& request, httplib::Response& response) { serve_bars(request, response, context); });
}

}  // namespace corvane::market_sim
