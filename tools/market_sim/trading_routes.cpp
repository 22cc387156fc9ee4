// The trading API: the account and the asset list, in the paper and the live environment.
#include <cstdio>

#include "sim_random.h"
#include "sim_routes.h"

namespace corvane::market_sim {

namespace {

const char* environment_of(const httplib::Request& request) {
    // The search is tried only at position 0, so this is a prefix test. A path with no environment
    // prefix, such as /v2/account, counts as paper.
    return request.path.rfind("/live/", 0) == 0 ? "live" : "paper";
}

// Gate that both handlers call first; on false they return without writing anything further. Keys
// are checked before the environment, so the 401 for a rejected environment is reached only by
// requests that passed the key check.
bool environment_accepts(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    if (!check_alpaca_keys(request, response, context)) return false;
    if (context.options.faults.rejected_environments.count(environment_of(request)) != 0) {
        send_error(response, 401, "request is not authorized");
        return false;
    }
    return true;
}

std::string account_number(const SimContext& context, bool live) {
    char buffer[32];
    // The remainder keeps the number within six digits and the format pads it: 42 gives
    // "PA3SIM000042" for paper and "3SIM000042" for live. Both environments share the digits,
    // since `live` changes only the prefix.
    std::snprintf(buffer, sizeof buffer, "%s3SIM%06llu", live ? "" : "PA",
                  static_cast<unsigned long long>(hash_words({context.options.seed, 0xACC7}) % 1000000));
    return buffer;
}

Json account_body(const SimContext& context, bool live) {
    Json body = Json::object();
    body["id"] = "5a1e0000-0000-4000-8000-" + std::string(live ? "00000000000b" : "00000000000a");
    body["account_number"] = account_number(context, live);
    // With no status configured the field is left out entirely, not sent as an empty string.
    if (!context.options.faults.account_status.empty()) body["status"] = context.options.faults.account_status;
    body["crypto_status"] = "ACTIVE";
    body["currency"] = "USD";
    // Amounts and the multiplier are JSON strings, while the flags and the day-trade count are
    // native values. The figures agree with each other: 100000 in cash times a multiplier of 2 is
    // 200000.
    body["buying_power"] = "200000";
    body["regt_buying_power"] = "200000";
    body["cash"] = "100000";
    body["portfolio_value"] = "100000";
    body["equity"] = "100000";
    body["last_equity"] = "100000";
    body["multiplier"] = "2";
    body["pattern_day_trader"] = false;
    body["trading_blocked"] = false;
    body["transfers_blocked"] = false;
    body["account_blocked"] = false;
    body["shorting_enabled"] = true;
    body["daytrade_count"] = 0;
    body["created_at"] = "2024-01-02T15:00:00.000000Z";
    return body;
}

Json asset_body(const SimAsset& asset) {
    Json body = Json::object();
    body["id"] = asset.id;
    body["class"] = "us_equity";
    body["exchange"] = asset.exchange;
    body["symbol"] = asset.symbol;
    body["name"] = asset.name;
    body["status"] = asset.active ? "active" : "inactive";
    body["tradable"] = asset.tradable;
    // Uses the fixed base price, not a current quote, so the flag does not change as the simulated
    // price moves.
    body["marginable"] = asset.tradable && asset.base_price >= 5.0;
    body["maintenance_margin_requirement"] = 30;
    body["shortable"] = asset.tradable;
    body["easy_to_borrow"] = asset.base_volume > 500e3;
    body["fractionable"] = asset.kind == SecurityKind::CommonStock || asset.kind == SecurityKind::Etf;
    // Listed options show as the attribute "has_options"; the record has no options field.
    // A listing whose options are not stated leaves the attributes out.
    if (asset.options_enabled) {
        // The array is created before the flag is looked at, so "no options" is sent as an empty
        // array and stays distinct from "not stated", where the key is absent.
        body["attributes"] = Json::array();
        if (*asset.options_enabled) body["attributes"].push_back("has_options");
    }
    return body;
}

void serve_account(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    if (!environment_accepts(request, response, context)) return;
    // Wrapping the result in a std::string compares the text; comparing two char pointers would
    // compare addresses.
    send_json(response, 200, account_body(context, std::string(environment_of(request)) == "live"));
}

void serve_assets(const httplib::Request& request, httplib::Response& response, const SimContext& context) {
    if (!environment_accepts(request, response, context)) return;
    const std::string status = query_value(request, "status");
    const std::string asset_class = query_value(request, "asset_class", "us_equity");
    const std::string exchange = query_value(request, "exchange");
    // An empty status is valid and means no filter, so active and inactive assets are both listed.
    if (!status.empty() && status != "active" && status != "inactive") {
        send_error(response, 422, "invalid status");
        return;
    }
    if (asset_class != "us_equity" && asset_class != "crypto" && asset_class != "us_option") {
        send_error(response, 422, "invalid asset_class");
        return;
    }
    Json body = Json::array();
    // The other two accepted classes have no assets here and get an empty array with status 200,
    // not an error.
    if (asset_class == "us_equity") {
        for (const SimAsset& asset : context.model.universe().assets()) {
            if (status == "active" && !asset.active) continue;
            if (status == "inactive" && asset.active) continue;
            // An exact, case-sensitive match; an unknown exchange code yields an empty list,
            // unlike a bad status or class, which gets 422.
            if (!exchange.empty() && asset.exchange != exchange) continue;
            body.push_back(asset_body(asset));
        }
    }
    send_json(response, 200, body);
}

}  // namespace

// The handlers keep a reference to `context`, so it must outlive the server's use of them. The
// prefix group in each pattern is optional and not captured; environment_of reads the environment
// from the path again.
void add_trading_routes(httplib::Server& server, const SimContext& context) {
    server.Get(R"(/(?:paper/|live/)?v2/account)",
               [&context](const httplib::Request& request, httplib::Response& response) { serve_account(request, response, context); });
    server.Get(R"(/(?:paper/|live/)?v2/assets)",
               [&context](const httplib::Request& request, httplib::Response& response) { serve_assets(request, response, context); });
}

}  // namespace corvane::market_sim
