// How long a plain client takes to fetch a scan's pages from the local market simulator: the
// snapshot batches of 75 and the daily-bar batches (75 symbols from the 320-day window start
// for a first scan, 200 symbols over the last days for a catch-up), one request at a time on
// one connection, as the scanner makes them. The baseline the scanner's own overhead is
// measured against.
#include <benchmark/benchmark.h>

#include <chrono>

#include "corvane_pro/utils/http_client.h"
#include "corvane_pro/utils/json_io.h"
#include "market_sim_server.h"

namespace {

using namespace corvane;
using namespace corvane::market_sim;
using namespace std::chrono;

// Starts a simulator, picks the symbols a scan would request and times fetching their snapshots
// and then their daily bars, one request after another. run() sets up the server and the start
// date for both benchmarks, and fetch_scan does the timed work. Every reply passes through
// fetch(), which adds to the shared Fetched totals and parses the JSON, so parsing is part of the
// measured time.
constexpr const char* SESSION = "2025-06-13";

std::vector<std::string> universe_symbols(const MarketModel& model) {
    std::vector<std::string> symbols;
    for (const SimAsset& asset : model.universe().assets()) {
        // Keeps assets that are active, tradable and not rejected, with symbols of at most six
        // characters. The result can therefore be shorter than the number of symbols the simulator
        // was asked for.
        if (asset.active && asset.tradable && !asset.rejected && asset.symbol.size() <= 6) symbols.push_back(asset.symbol);
    }
    return symbols;
}

std::string joined(const std::vector<std::string>& symbols, std::size_t first, std::size_t count) {
    std::string text;
    // Stops at the end of the list, so the last batch may be short: with 160 symbols, first 150
    // and count 75 give 10 names.
    for (std::size_t i = first; i < symbols.size() && i < first + count; ++i) text += (text.empty() ? "" : ",") + symbols[i];
    return text;
}

struct Fetched {
    int requests = 0;
    std::size_t bytes = 0;
};

Json fetch(HttpClient& client, const MarketSimServer& server, const std::string& path, const HttpFields& query, Fetched& fetched) {
    const HttpFields headers = {{"APCA-API-KEY-ID", "bench"}, {"APCA-API-SECRET-KEY", "bench"}, {"Accept", "application/json"}};
    const HttpResponse response = client.get(HttpRequest{server.base_url() + path, query, headers, 30.0});
    ++fetched.requests;
    fetched.bytes += response.body.size();
    return parse_json(response.body);
}

void fetch_scan(const MarketSimServer& server, const std::vector<std::string>& symbols, std::size_t bar_batch,
                const std::string& start, Fetched& fetched) {
    // Lives for one whole scan, so all of its requests go through the same client, and each
    // iteration starts with a new one.
    CurlHttpClient client;
    for (std::size_t i = 0; i < symbols.size(); i += 75) {
        benchmark::DoNotOptimize(fetch(client, server, "/v2/stocks/snapshots", {{"symbols", joined(symbols, i, 75)}, {"feed", "sip"}}, fetched));
    }
    for (std::size_t i = 0; i < symbols.size(); i += bar_batch) {
        std::string token;
        // The first request has to be made before it is known whether more pages follow, hence the
        // do loop. The token starts empty for each batch, because it continues only the query that
        // produced it.
        do {
            HttpFields query = {{"symbols", joined(symbols, i, bar_batch)}, {"timeframe", "1Day"}, {"start", start},
                                {"limit", "10000"}, {"adjustment", "split"}, {"feed", "sip"}, {"sort", "asc"}};
            if (!token.empty()) query.emplace_back("page_token", token);
            const Json page = fetch(client, server, "/v2/stocks/bars", query, fetched);
            // A token that is not a string, such as null on the last page, becomes empty and ends
            // the paging.
            token = page["next_page_token"].is_string() ? page["next_page_token"].get<std::string>() : "";
        } while (!token.empty());
    }
}

void run(benchmark::State& state, bool catch_up) {
    MarketSimOptions options;
    options.symbols = static_cast<int>(state.range(0));
    options.date = parse_iso_date(SESSION);
    MarketSimServer server(options);
    server.start();
    const std::vector<std::string> symbols = universe_symbols(server.model());
    const Day session = server.model().session_date();
    // Counts calendar days back from the model's session date. For 2025-06-13 a catch-up starts at
    // 2025-06-03 and a first scan at 2024-07-28.
    const std::string start = iso_date(session - days{catch_up ? 10 : 320}) + "T00:00:00Z";
    Fetched fetched;
    for (auto _ : state) fetch_scan(server, symbols, catch_up ? 200 : 75, start, fetched);
    // The totals grow over all iterations, so they are divided to give the figures for a single
    // scan.
    state.counters["requests"] = static_cast<double>(fetched.requests) / static_cast<double>(state.iterations());
    state.counters["MB"] = static_cast<double>(fetched.bytes) / 1e6 / static_cast<double>(state.iterations());
    server.stop();
}

void BM_FirstScanPages(benchmark::State& state) { run(state, false); }
void BM_CatchUpPages(benchmark::State& state) { run(state, true); }

// Wall-clock time is used because waiting for replies costs the benchmark thread hardly any
// processor time.
BENCHMARK(BM_FirstScanPages)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_CatchUpPages)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
