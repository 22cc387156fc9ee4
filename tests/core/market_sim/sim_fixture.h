// A simulator started in-process on an ephemeral 127.0.0.1 port, with a real HTTP client.
// Test thread only.
#pragma once

#include <string>

#include "corvane_pro/utils/http_client.h"
#include "corvane_pro/utils/json_io.h"
#include "market_sim_server.h"

namespace corvane::market_sim::test {

// Pins the simulated session, so what a test sees does not depend on the day it runs.
inline constexpr const char* SESSION_DATE = "2025-06-13";

inline MarketSimOptions sim_options(int symbols = 160, const char* date = SESSION_DATE, std::uint64_t seed = 7) {
    MarketSimOptions options;
    options.symbols = symbols;
    options.seed = seed;
    options.date = parse_iso_date(date);
    return options;
}

inline HttpFields alpaca_keys(const std::string& key = "PKTEST", const std::string& secret = "secret") {
    return {{"APCA-API-KEY-ID", key}, {"APCA-API-SECRET-KEY", secret}, {"Accept", "application/json"}};
}

class SimFixture {
public:
    // The server starts inside the constructor, so a test can send requests as soon as the fixture
    // exists.
    explicit SimFixture(MarketSimOptions options = sim_options()) : server(std::move(options)) { server.start(); }

    HttpResponse get(const std::string& path, const HttpFields& query = {}, const HttpFields& headers = alpaca_keys()) {
        return client.get(HttpRequest{server.base_url() + path, query, headers, 10.0});
    }
    // The status is not looked at: the body of an error reply is parsed too. Call get() when the
    // status matters.
    Json get_json(const std::string& path, const HttpFields& query = {}, const HttpFields& headers = alpaca_keys()) {
        return parse_json(get(path, query, headers).body);
    }
    // The first `count` symbols of the listing the app would request: active, tradable, not refused.
    std::string symbols(std::size_t count, std::size_t skip = 0) const {
        std::string joined;
        for (const SimAsset& asset : server.model().universe().assets()) {
            // OTC listings have no snapshots, as at the real service.
            if (!asset.active || !asset.tradable || asset.rejected || asset.exchange == "OTC" || asset.symbol.size() > 6)
                continue;
            // Skipping counts eligible assets, since refused and inactive ones were passed over
            // above. symbols(2, 1) drops the first eligible symbol and joins the next two with a
            // comma. If the listing runs out, the result is shorter and no error is raised.
            if (skip > 0) {
                --skip;
                continue;
            }
            if (count-- == 0) break;
            joined += (joined.empty() ? "" : ",") + asset.symbol;
        }
        return joined;
    }
    // The reference points into the server's universe, so don't keep it beyond the fixture.
    // Throwing makes a listing without a refused ticker fail loudly.
    const SimAsset& refused() const {
        for (const SimAsset& asset : server.model().universe().assets()) {
            if (asset.rejected) return asset;
        }
        throw std::logic_error("the listing has no refused ticker");
    }

    // Members are destroyed in reverse order, so the client goes before the server it talks to.
    MarketSimServer server;
    CurlHttpClient client;
};

}  // namespace corvane::market_sim::test
