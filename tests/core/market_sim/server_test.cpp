/*
 * Runs the simulator as a real HTTP server on loopback and queries it as the app would: keys,
 * account, assets, snapshots, daily bars with paging, news, pictures and Finnhub quotes. Most
 * expectations are fixed values, but where counts depend on generated data the tests ask the
 * server's own model and compare it with the HTTP answer. The tests build their own servers, so
 * options, recorded requests and ports are not shared between them. Bar queries come from one
 * helper whose field order other tests use by index.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "corvane_pro/utils/text.h"
#include "sim_fixture.h"

namespace corvane::market_sim::test {
namespace {

using namespace std::chrono;

// Goes back 320 calendar days, not sessions: from 2025-06-13 this gives 2024-07-28T00:00:00Z.
std::string window_start(const char* session = SESSION_DATE) {
    return iso_date(*parse_iso_date(session) - days{320}) + "T00:00:00Z";
}

// The bars query exactly as the scanner sends it.
HttpFields bars_query(const std::string& symbols, const std::string& start, const std::string& token = "") {
    // Keep this order. Other tests change fields by position, such as 3 for limit, 4 for
    // adjustment and 5 for feed, so a field inserted in front would make them alter the wrong one.
    HttpFields query = {{"symbols", symbols}, {"timeframe", "1Day"}, {"start", start}, {"limit", "10000"},
                        {"adjustment", "split"}, {"feed", "sip"}, {"sort", "asc"}};
    // The token is left out for a first page, since an empty page_token would be a different
    // query.
    if (!token.empty()) query.emplace_back("page_token", token);
    return query;
}

TEST(MarketSimServer, RequiresBothKeyHeadersAndAcceptsAnyPairByDefault) {
    SimFixture sim;
    const std::string symbol = sim.symbols(1);
    const HttpFields missing_secret = {{"APCA-API-KEY-ID", "PK"}};
    const HttpFields missing_key = {{"APCA-API-SECRET-KEY", "S"}};
    struct Case {
        std::string path;
        HttpFields query;
    };
    // The account and asset paths appear bare and under the /live and /paper prefixes, so the key
    // check is shown to hold for each form.
    const Case cases[] = {{"/v2/account", {}},
                          {"/live/v2/account", {}},
                          {"/paper/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}}},
                          {"/v2/stocks/snapshots", {{"symbols", symbol}, {"feed", "sip"}}},
                          {"/v2/stocks/bars", bars_query(symbol, window_start())},
                          {"/v1beta1/news", {{"symbols", symbol}, {"limit", "6"}, {"sort", "desc"}, {"include_content", "false"}}}};
    for (const Case& c : cases) {
        // The empty list replaces the fixture's usual key headers; leaving the argument out would
        // send valid ones.
        EXPECT_EQ(sim.get(c.path, c.query, {}).status, 401) << c.path;
        EXPECT_EQ(sim.get(c.path, c.query, missing_secret).status, 401) << c.path;
        EXPECT_EQ(sim.get(c.path, c.query, missing_key).status, 401) << c.path;
        EXPECT_EQ(sim.get(c.path, c.query, alpaca_keys("any", "pair")).status, 200) << c.path;
    }
}

// With a pair configured, both halves must match: a right key with a wrong secret is refused, and
// so is the reverse.
TEST(MarketSimServer, AcceptsOnlyTheConfiguredPairWhenOneIsGiven) {
    MarketSimOptions options = sim_options();
    options.key = "PKGOOD";
    options.secret = "good-secret";
    SimFixture sim(options);
    EXPECT_EQ(sim.get("/v2/account", {}, alpaca_keys("PKGOOD", "good-secret")).status, 200);
    const HttpResponse wrong = sim.get("/v2/account", {}, alpaca_keys("PKGOOD", "other"));
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(parse_json(wrong.body)["message"], "request is not authorized");
    EXPECT_EQ(sim.get("/v2/account", {}, alpaca_keys("PKOTHER", "good-secret")).status, 401);
}

TEST(MarketSimServer, ServesBothTradingEnvironmentsAndCanRefuseOne) {
    MarketSimOptions options = sim_options();
    // Rejecting one environment answers 401 there for account and assets alike, while /live goes
    // on working with the same keys. That is how a client can tell which environment its keys
    // belong to.
    options.faults.rejected_environments = {"paper"};
    options.faults.account_status = "ACCOUNT_UPDATED";
    SimFixture sim(options);
    EXPECT_EQ(sim.get("/paper/v2/account").status, 401);
    EXPECT_EQ(sim.get("/paper/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}}).status, 401);
    const Json live = sim.get_json("/live/v2/account");
    EXPECT_EQ(live["status"], "ACCOUNT_UPDATED");
    // Account numbers starting with PA mark the paper environment; the second half checks the
    // opposite case.
    EXPECT_FALSE(live["account_number"].get<std::string>().starts_with("PA"));
    EXPECT_EQ(sim.get_json("/live/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}}).size(), 156u);

    // Clears the rejection before the status is set, because the assignment replaces the whole
    // faults object and would wipe a status set earlier. An empty status makes the account answer
    // leave the field out.
    options.faults = {};
    options.faults.account_status = "";
    SimFixture plain(options);
    const Json paper = plain.get_json("/paper/v2/account");
    EXPECT_FALSE(paper.contains("status"));
    EXPECT_TRUE(paper["account_number"].get<std::string>().starts_with("PA"));
}

TEST(MarketSimServer, ListsActiveUsEquitiesWithTheFieldsTheAppReads) {
    SimFixture sim;
    const Json all = sim.get_json("/v2/assets");
    const Json active = sim.get_json("/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}});
    // Without filters the list includes inactive listings: 160 in all, of which 4 drop out when
    // active ones are asked for.
    ASSERT_EQ(all.size(), 160u);
    EXPECT_EQ(active.size(), 156u);  // every 41st listing is inactive
    for (const Json& asset : active) {
        EXPECT_EQ(asset["status"], "active");
        EXPECT_EQ(asset["class"], "us_equity");
        for (const char* key : {"symbol", "name", "exchange", "tradable"}) EXPECT_TRUE(asset.contains(key)) << key;
    }
    // A known class without listings gives an empty array, while an unknown class is an error. A
    // client has to handle both.
    EXPECT_EQ(sim.get_json("/v2/assets", {{"status", "active"}, {"asset_class", "crypto"}}), Json::array());
    EXPECT_EQ(sim.get("/v2/assets", {{"asset_class", "forex"}}).status, 422);
}

TEST(MarketSimServer, SnapshotsCarryTradeMinuteAndDailyBarsOfTheSession) {
    SimFixture sim;
    const std::string symbols = sim.symbols(5);
    // Not const, because the entry for the unknown ticker is removed before the loop; its null has
    // no trade or bars to check.
    Json body = sim.get_json("/v2/stocks/snapshots", {{"symbols", symbols + ",NOSUCH"}, {"feed", "sip"}});
    ASSERT_EQ(body.size(), 6u);
    EXPECT_TRUE(body["NOSUCH"].is_null());  // an unknown ticker is answered, as null
    body.erase("NOSUCH");
    for (const auto& [symbol, snapshot] : body.items()) {
        EXPECT_TRUE(snapshot["latestTrade"]["p"].is_number()) << symbol;
        EXPECT_TRUE(snapshot["latestTrade"]["t"].get<std::string>().starts_with("2025-06-13T")) << symbol;
        EXPECT_TRUE(snapshot["minuteBar"]["c"].is_number());
        EXPECT_TRUE(snapshot["minuteBar"]["t"].get<std::string>().starts_with("2025-06-13T"));
        EXPECT_EQ(snapshot["dailyBar"]["t"], "2025-06-13T04:00:00Z");
        EXPECT_GT(snapshot["dailyBar"]["v"].get<std::int64_t>(), 0);
        // The session is Friday 13 June, so the previous daily bar is Thursday's, also stamped at
        // midnight in New York.
        EXPECT_EQ(snapshot["prevDailyBar"]["t"], "2025-06-12T04:00:00Z");
        // The ask must be above the bid, never equal to it.
        EXPECT_GT(snapshot["latestQuote"]["ap"].get<double>(), snapshot["latestQuote"]["bp"].get<double>()) << symbol;
        EXPECT_TRUE(snapshot["latestQuote"]["t"].is_string());
    }
    EXPECT_EQ(sim.get_json("/v2/stocks/snapshots", {{"symbols", "NOSUCH"}, {"feed", "iex"}}),
              Json::parse(R"({"NOSUCH":null})"));
    EXPECT_EQ(sim.get("/v2/stocks/snapshots", {{"symbols", symbols}, {"feed", "otc"}}).status, 422);
}

// Where the app's code depends on it, the simulator answers as the real service does: null for
// listed symbols without data, null sections, nanosecond times without trailing zeros.
TEST(MarketSimServer, SnapshotsHaveTheRealServicesShapes) {
    MarketSimOptions options = sim_options(2000);
    options.null_snapshots = 3;
    options.recent_listing_bars = {1};  // the first recent listing trades its first session
    SimFixture sim(options);
    std::vector<std::string> listed, otc;
    std::string first_session;
    for (const SimAsset& asset : sim.server.model().universe().assets()) {
        // A rejected ticker would turn the whole snapshot request into a 400, so none may be among
        // the names asked for.
        if (asset.rejected) continue;
        listed.push_back(asset.symbol);
        if (asset.exchange == "OTC") otc.push_back(asset.symbol);
        // The listing is tested first because not all assets have one. One pinned bar means that
        // the session is the asset's first, so it has no previous day.
        if (asset.listing && asset.listing->pinned_bars == 1) first_session = asset.symbol;
    }
    // null_snapshots blanks the first names in alphabetical order, so the list must be sorted for
    // listed[0] to listed[2] to be those three and listed[3] the first with data.
    std::sort(listed.begin(), listed.end());
    // Both are asserted before use: front() on an empty vector is undefined, and an empty ticker
    // would spoil the query.
    ASSERT_FALSE(otc.empty());
    ASSERT_FALSE(first_session.empty());
    const std::vector<std::string> asked = {listed[0], listed[1], listed[2], listed[3], otc.front(), first_session};
    const Json body = sim.get_json("/v2/stocks/snapshots", {{"symbols", join(asked, ",")}, {"feed", "sip"}});
    // The answer is an object keyed by ticker, so the sizes agree only if the six names are
    // distinct and each has an entry, null or not.
    ASSERT_EQ(body.size(), asked.size());
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(body[asked[i]].is_null()) << asked[i];  // --null-snapshots 3
    EXPECT_TRUE(body[listed[3]].is_object());
    EXPECT_TRUE(body[otc.front()].is_null()) << "an OTC listing has no snapshot";
    ASSERT_TRUE(body[first_session].is_object());
    EXPECT_TRUE(body[first_session].contains("prevDailyBar"));
    EXPECT_TRUE(body[first_session]["prevDailyBar"].is_null());

    // Fractions of 3 to 9 digits, never with trailing zeros beyond the milliseconds.
    std::set<std::size_t> lengths;
    const Json many = sim.get_json("/v2/stocks/snapshots", {{"symbols", sim.symbols(60)}, {"feed", "sip"}});
    for (const auto& [symbol, snapshot] : many.items()) {
        const std::string time = snapshot["latestTrade"]["t"];
        const std::size_t dot = time.find('.');
        ASSERT_NE(dot, std::string::npos) << time;
        // Takes what lies between the dot and the closing Z. For 2025-06-13T19:59:58.123Z the
        // length is 24 and the dot is at 19, so 24 - 19 - 2 = 3 digits.
        const std::string digits = time.substr(dot + 1, time.size() - dot - 2);
        EXPECT_GE(digits.size(), 3u) << time;
        EXPECT_LE(digits.size(), 9u) << time;
        // Three digits are the minimum and may end in zero, like .120; a longer fraction may not.
        if (digits.size() > 3) {
            EXPECT_NE(digits.back(), '0') << time;
        }
        lengths.insert(digits.size());
    }
    EXPECT_GT(lengths.size(), 1u) << "the lengths vary as the service's do";
}

// One bad ticker costs the whole request: 74 good names alone get 200, and the same names with the
// refused one get 400. A client has to find and drop the offender before it gets any data.
TEST(MarketSimServer, RefusesEveryRequestThatNamesARejectedOrMalformedTicker) {
    SimFixture sim;
    const std::string refused = sim.refused().symbol;
    const std::string others = sim.symbols(74);
    struct Case {
        std::string path;
        std::string symbols;
        int status;
    };
    const Case cases[] = {
        {"/v2/stocks/snapshots", others, 200},
        {"/v2/stocks/snapshots", others + "," + refused, 400},
        {"/v2/stocks/snapshots", refused, 400},
        {"/v2/stocks/snapshots", "AB/C", 400},
        {"/v2/stocks/bars", others, 200},
        {"/v2/stocks/bars", refused + "," + others, 400},
        {"/v2/stocks/bars", refused, 400},
    };
    for (const Case& c : cases) {
        // The two paths need different parameters, so the query is chosen by path and the table
        // holds just the symbols.
        const HttpFields query = c.path == "/v2/stocks/bars" ? bars_query(c.symbols, window_start())
                                                              : HttpFields{{"symbols", c.symbols}, {"feed", "sip"}};
        const HttpResponse response = sim.get(c.path, query);
        EXPECT_EQ(response.status, c.status) << c.path << " " << c.symbols.substr(0, 20);
        if (c.status == 400) {
            EXPECT_NE(response.body.find("invalid symbol"), std::string::npos);
        }
    }
    const Json news = sim.get_json("/v1beta1/news", {{"symbols", sim.symbols(1)}, {"limit", "6"}});
    EXPECT_TRUE(news["news"].is_array());
    EXPECT_EQ(sim.get("/v1beta1/news", {{"symbols", refused}, {"limit", "6"}}).status, 400);
}

// The limit counts rows over all symbols together. 75 symbols with some 220 sessions each come to
// about 16,500 rows, which fill one page of 10,000 and leave the rest for a second.
TEST(MarketSimServer, PagesAFirstScanBatchAtTheRowLimit) {
    SimFixture sim;
    const std::string batch = sim.symbols(75);
    const Json first = sim.get_json("/v2/stocks/bars", bars_query(batch, window_start()));
    ASSERT_TRUE(first["next_page_token"].is_string());
    const Json second = sim.get_json("/v2/stocks/bars", bars_query(batch, window_start(), first["next_page_token"]));
    EXPECT_TRUE(second["next_page_token"].is_null());

    std::size_t first_rows = 0, total = 0;
    std::set<std::pair<std::string, std::string>> seen;
    for (const Json* page : {&first, &second}) {
        for (const auto& [symbol, bars] : (*page)["bars"].items()) {
            for (const Json& bar : bars) {
                // emplace reports false for a pair already present, so a bar repeated across the
                // page boundary fails here.
                EXPECT_TRUE(seen.emplace(symbol, bar["t"].get<std::string>()).second) << symbol;
                for (const char* key : {"t", "o", "h", "l", "c", "v", "n", "vw"}) ASSERT_TRUE(bar.contains(key)) << key;
                ++total;
            }
        }
        // The total after the first page is that page's row count; comparing addresses tells which
        // page the loop is on.
        if (page == &first) first_rows = total;
    }
    EXPECT_EQ(first_rows, 10000u);
    std::size_t expected = 0;
    for (const std::string& symbol : split(batch, ',')) {
        // The expected number comes straight from the model, past HTTP and paging. Together with
        // the check for duplicates, an equal total shows that no row was lost between the pages.
        expected += sim.server.model()
                        .daily_bars(*sim.server.model().universe().find(symbol), Adjustment::Split, Feed::Sip,
                                    *parse_timestamp(window_start()), Instant::max())
                        .size();
    }
    EXPECT_EQ(total, expected);
}

TEST(MarketSimServer, ServesSplitAdjustedBarsOnlyWhenAsked) {
    SimFixture sim;
    const SimAsset* splitter = nullptr;
    for (const SimAsset& asset : sim.server.model().universe().assets()) {
        const PriceModel& prices = sim.server.model().prices();
        // Having a split is not enough: its factor must differ between the first and last session
        // of the price history, or raw and adjusted bars would be the same. The loop has no break,
        // so the last match is used.
        if (asset.split && prices.split_factor(asset, 0) != prices.split_factor(asset, prices.last_session())) splitter = &asset;
    }
    ASSERT_NE(splitter, nullptr);
    HttpFields raw_query = bars_query(splitter->symbol, window_start());
    // Position 4 is the adjustment field in bars_query.
    raw_query[4].second = "raw";
    const Json adjusted = sim.get_json("/v2/stocks/bars", bars_query(splitter->symbol, window_start()))["bars"][splitter->symbol];
    const Json raw = sim.get_json("/v2/stocks/bars", raw_query)["bars"][splitter->symbol];
    // Adjusting changes the values in the bars, not their number.
    ASSERT_EQ(adjusted.size(), raw.size());
    EXPECT_EQ(adjusted.back(), raw.back());  // the session date is in today's shares either way
    EXPECT_NE(adjusted, raw);
}

TEST(MarketSimServer, RefusesTheDelayedFeedAndBadValuesForDailyBars) {
    SimFixture sim;
    const std::string symbol = sim.symbols(1);
    struct Case {
        std::size_t field;
        const char* value;
        const char* message;
    };
    // Each case spoils one field of a good query, given by its position in bars_query. {3,
    // "10001"}, for example, puts the limit one above the 10,000 allowed, and the message must
    // name that field.
    const Case cases[] = {{5, "delayed_sip", "invalid feed"}, {1, "1Min", "invalid timeframe"}, {3, "10001", "invalid limit"},
                          {4, "dividends", "invalid adjustment"}, {2, "soon", "invalid start"}, {6, "up", "invalid sort"}};
    for (const Case& c : cases) {
        HttpFields query = bars_query(symbol, window_start());
        query[c.field].second = c.value;
        const HttpResponse response = sim.get("/v2/stocks/bars", query);
        EXPECT_EQ(response.status, 422) << c.value;
        EXPECT_NE(response.body.find(c.message), std::string::npos) << response.body;
    }
    // A page token that cannot be read gives 400, unlike the 422 for bad field values above.
    EXPECT_EQ(sim.get("/v2/stocks/bars", bars_query(symbol, window_start(), "garbage")).status, 400);
}

TEST(MarketSimServer, NewsFollowsTheQueryAndLinksToArticlePagesOnTheServer) {
    SimFixture sim;
    std::string symbol;
    for (const SimAsset& asset : sim.server.model().universe().assets()) {
        // At least seven stories are needed for the limit of 6 to cut something off; with six or
        // fewer the size check could not tell a working limit from an ignored one.
        if (!asset.rejected && sim.server.model().news(asset).size() >= 7) {
            symbol = asset.symbol;
            break;
        }
    }
    ASSERT_FALSE(symbol.empty());
    const Json body = sim.get_json("/v1beta1/news", {{"symbols", symbol}, {"limit", "6"}, {"sort", "desc"}, {"include_content", "false"}});
    ASSERT_EQ(body["news"].size(), 6u);
    // Sorts after any timestamp of this century, so the first item passes. Each later item is
    // compared with the one before, and equal times are allowed.
    std::string previous = "9999";
    for (const Json& item : body["news"]) {
        for (const char* key : {"headline", "source", "created_at", "updated_at", "summary"}) {
            EXPECT_TRUE(item[key].is_string()) << key;
        }
        EXPECT_EQ(item["content"], "");  // the key is there, its body only when asked for
        // Sorted by the time of the last update, as the service does.
        EXPECT_LE(item["updated_at"].get<std::string>(), previous);
        previous = item["updated_at"];
    }
    for (const Json& item : body["news"]) {
        // Links may be null, so the loop looks for the first story that has one, fetches that page
        // and stops.
        if (item["url"].is_null()) continue;
        const std::string url = item["url"];
        ASSERT_TRUE(url.starts_with(sim.server.base_url() + "/news/" + symbol + "/")) << url;
        // Sent without key headers: article pages open as in a browser, unlike the API paths.
        const HttpResponse page = sim.client.get(HttpRequest{url, {}, {}, 10.0});
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("<h1>"), std::string::npos);
        break;
    }
    // 0 and 51 lie just outside the accepted range of 1 to 50, and the third value is not a
    // number.
    for (const char* limit : {"0", "51", "many"}) {
        EXPECT_EQ(sim.get("/v1beta1/news", {{"symbols", symbol}, {"limit", limit}}).status, 422) << limit;
    }
    const std::size_t stories = sim.server.model().news(*sim.server.model().universe().find(symbol)).size();
    // A symbol may have more stories than one answer can hold, so the expected count is capped at
    // 50.
    EXPECT_EQ(sim.get_json("/v1beta1/news", {{"symbols", symbol}, {"limit", "50"}})["news"].size(), std::min<std::size_t>(stories, 50));
}

// Real news rows may have a null "url" and list pictures as objects with a size and an address.
TEST(MarketSimServer, NewsRowsLeaveOutMissingLinksAndListPicturesBySize) {
    SimFixture sim;
    // Counts each variant of a news row over many symbols, since no single symbol is sure to show
    // them all. The scan ends once each counter is above zero, and the checks after the loop fail
    // if a variant never turned up.
    int without_url = 0, with_images = 0, without_images = 0, without_author = 0, without_summary = 0;
    std::set<std::string> sources;
    for (const SimAsset& asset : sim.server.model().universe().assets()) {
        if (asset.rejected) continue;
        const Json body = sim.get_json("/v1beta1/news", {{"symbols", asset.symbol}, {"limit", "50"}});
        for (const Json& item : body["news"]) {
            sources.insert(item["source"].get<std::string>());
            without_author += item["author"] == "" ? 1 : 0;
            without_summary += item["summary"] == "" ? 1 : 0;
            // The key has to be present even when its value is null; a reader that looks for an
            // absent key would miss these rows.
            ASSERT_TRUE(item.contains("url"));
            if (item["url"].is_null()) {
                ++without_url;
            } else {
                EXPECT_TRUE(item["url"].is_string() && !item["url"].get<std::string>().empty());
            }
            ASSERT_TRUE(item["images"].is_array());
            if (item["images"].empty()) {
                ++without_images;
                // The image checks below are skipped for this story, but its link, author and
                // summary have been counted already.
                continue;
            }
            ++with_images;
            std::vector<std::string> sizes;
            for (const Json& image : item["images"]) {
                ASSERT_TRUE(image.is_object());
                sizes.push_back(image["size"]);
                EXPECT_TRUE(image["url"].get<std::string>().starts_with(sim.server.base_url() + "/news/"));
            }
            // The order is part of the contract: large, small, thumb. The picture test takes the
            // third entry by index.
            EXPECT_EQ(sizes, (std::vector<std::string>{"large", "small", "thumb"}));
        }
        if (without_url > 0 && with_images > 0 && without_images > 0 && without_author > 0 && without_summary > 0) break;
    }
    EXPECT_GT(without_author, 0);
    EXPECT_GT(without_summary, 0);
    // Source names are ids in lower case, so lowering them once more must change nothing.
    for (const std::string& source : sources) EXPECT_EQ(source, to_lower_ascii(source)) << "lower-case ids";
    EXPECT_TRUE(sources.contains("benzinga"));
    EXPECT_GT(without_url, 0);
    EXPECT_GT(with_images, 0);
    EXPECT_GT(without_images, 0);
}

TEST(MarketSimServer, ServesTheListedPictures) {
    SimFixture sim;
    for (const SimAsset& asset : sim.server.model().universe().assets()) {
        if (asset.rejected) continue;
        const Json body = sim.get_json("/v1beta1/news", {{"symbols", asset.symbol}, {"limit", "50"}});
        for (const Json& item : body["news"]) {
            if (item["images"].empty()) continue;
            // Index 2 is the thumb, the last of the three sizes.
            const HttpResponse picture = sim.client.get(HttpRequest{item["images"][2]["url"], {}, {}, 10.0});
            EXPECT_EQ(picture.status, 200);
            EXPECT_NE(picture.body.find("<svg"), std::string::npos);
            // One picture is enough, so the test ends here; FAIL() is reached when no symbol has a
            // story with pictures.
            return;
        }
    }
    FAIL() << "no story with pictures";
}

// Quotes use a header of their own, X-Finnhub-Token: without it the answer is 401, and with it the
// value does not matter. A symbol from the universe must also quote the close of its daily bar, so
// the two services never disagree on a price.
TEST(MarketSimServer, AnswersFinnhubQuotesForAnyToken) {
    SimFixture sim;
    EXPECT_EQ(sim.get("/api/v1/quote", {{"symbol", "AAPL"}}, {}).status, 401);
    const Json unknown = sim.get_json("/api/v1/quote", {{"symbol", "AAPL"}}, {{"X-Finnhub-Token", "any"}});
    EXPECT_TRUE(unknown.contains("c"));
    const std::string symbol = sim.symbols(1);
    const Json quote = sim.get_json("/api/v1/quote", {{"symbol", symbol}}, {{"X-Finnhub-Token", "any"}});
    EXPECT_GT(quote["c"].get<double>(), 0.0);
    EXPECT_EQ(quote["c"], sim.get_json("/v2/stocks/snapshots", {{"symbols", symbol}})[symbol]["dailyBar"]["c"]);
}

TEST(MarketSimServer, RecordsRequestsInOrderWithoutTheSecret) {
    SimFixture sim;
    HttpFields headers = alpaca_keys("PKRECORD", "never-kept");
    headers.emplace_back("User-Agent", "CorvanePro/1.1-Build50.6");
    sim.get("/v2/stocks/snapshots", {{"symbols", "AAA,BBB"}, {"feed", "delayed_sip"}}, headers);
    // This is a copy, so it stays readable while the server's own list is cleared below.
    const std::vector<SimRequest> requests = sim.server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/v2/stocks/snapshots");
    EXPECT_EQ(requests[0].query, (HttpFields{{"symbols", "AAA,BBB"}, {"feed", "delayed_sip"}}));
    EXPECT_EQ(requests[0].user_agent, "CorvanePro/1.1-Build50.6");
    EXPECT_EQ(requests[0].key_id, "PKRECORD");
    // The record keeps the key id as text but only notes that a secret was sent, so a dump of the
    // requests cannot reveal it.
    EXPECT_TRUE(requests[0].has_secret);
    EXPECT_EQ(requests[0].status, 200);
    sim.server.clear_requests();
    EXPECT_TRUE(sim.server.requests().empty());
}

// Compares raw bodies, so the order of entries and the number formatting must match too, not just
// the values. News is not among the paths: its links contain the server's port, which differs
// between two running servers.
TEST(MarketSimServer, TwoServersWithTheSameSettingsAnswerIdentically) {
    SimFixture one, two;
    const std::string batch = one.symbols(75);
    for (const auto& [path, query] : std::vector<std::pair<std::string, HttpFields>>{
             {"/v2/assets", {{"status", "active"}, {"asset_class", "us_equity"}}},
             {"/v2/stocks/snapshots", {{"symbols", batch}, {"feed", "sip"}}},
             {"/v2/stocks/bars", bars_query(batch, window_start())}}) {
        EXPECT_EQ(one.get(path, query).body, two.get(path, query).body) << path;
    }
}

TEST(MarketSimServer, PointsTheAppAtItselfAndListensOnLoopbackOnly) {
    SimFixture sim;
    EXPECT_GT(sim.server.port(), 0);
    EXPECT_EQ(sim.server.base_url(), "http://127.0.0.1:" + std::to_string(sim.server.port()));
    const HttpFields environment = sim.server.endpoint_environment();
    ASSERT_EQ(environment.size(), 4u);
    // The pairs are checked by position, so reordering endpoint_environment() breaks this test
    // even when the names and values stay right.
    EXPECT_EQ(environment[0], (std::pair<std::string, std::string>{"CORVANE_ALPACA_PAPER_URL", sim.server.paper_url()}));
    EXPECT_EQ(environment[2], (std::pair<std::string, std::string>{"CORVANE_ALPACA_DATA_URL", sim.server.base_url()}));
    MarketSimOptions taken = sim_options();
    // Asks for the port the first server is holding. Constructing the second is fine; start() must
    // throw and not quietly move to another port, or the app would talk to the wrong server.
    taken.port = sim.server.port();
    MarketSimServer second(taken);
    EXPECT_THROW(second.start(), std::runtime_error);
}

TEST(MarketSimServer, DefaultsToTheLatestWeekdayInNewYork) {
    MarketSimOptions options = sim_options();
    // Without a fixed date, the session is worked out from the time passed as the second argument.
    // Neither server is started, as the constructor alone settles the date.
    options.date.reset();
    // Saturday 2025-06-14, 03:00 in New York.
    const MarketSimServer saturday(options, sys_days{*parse_iso_date("2025-06-14")} + hours{7});
    // 07:00 UTC on Saturday is 03:00 in New York, still Saturday, so the session steps back one
    // day to Friday the 13th.
    EXPECT_EQ(saturday.model().session_date(), *parse_iso_date("2025-06-13"));
    // Friday evening in New York is already Saturday in UTC.
    const MarketSimServer friday(options, sys_days{*parse_iso_date("2025-06-14")} + hours{1});
    // 01:00 UTC less four hours of daylight time is 21:00 on Friday, a weekday, so that day itself
    // is the session.
    EXPECT_EQ(friday.model().session_date(), *parse_iso_date("2025-06-13"));
}

}  // namespace
}  // namespace corvane::market_sim::test
