/*
 * Runs the scanner against a market simulator on a local port, with one fake clock behind both
 * sides. The rig turns a session date into a wall time, starts the simulator on it, and hands out
 * scanners or their parts wired to the simulator's addresses, the shared clock and one bar cache.
 * Waits and rate limits therefore go by the same simulated time. The free functions read the
 * simulator's request log, or its listing, to work out what a scan asked for or should cover.
 */
#include "sim_rig.h"

#include "corvane_pro/services/scan_symbols.h"
#include "corvane_pro/universe/adapters.h"

namespace corvane::test {

namespace {

market_sim::Day day_of(const std::string& session) {
    const auto day = market_sim::parse_iso_date(session);
    if (!day) throw std::invalid_argument("not a date: " + session);
    return *day;
}

}  // namespace

std::unique_ptr<market_sim::MarketSimServer> start_simulator(market_sim::MarketSimOptions options,
                                                             const std::string& session, UtcClock clock) {
    // Port 0 lets the system pick a free port, so the addresses have to be read from the started
    // server. The session replaces any date the caller had set, in this copy of the options only.
    options.port = 0;
    options.date = day_of(session);
    auto sim = std::make_unique<market_sim::MarketSimServer>(std::move(options), std::chrono::system_clock::now(),
                                                             std::move(clock));
    sim->start();
    return sim;
}

// One simulator answers for every service: the paper and live accounts have addresses of their
// own, and the last two endpoints share the base address.
ServiceEndpoints endpoints_of(const market_sim::MarketSimServer& sim) {
    return ServiceEndpoints{sim.paper_url(), sim.live_url(), sim.base_url(), sim.base_url()};
}

UtcTime evening_of(const std::string& session) {
    // 22:00 UTC is 17:00 or 18:00 in New York, depending on daylight saving time, so the regular
    // session has closed in either case.
    return UtcTime(std::chrono::sys_days(day_of(session))) + std::chrono::hours(22);
}

UtcTime rig_wall(const market_sim::MarketSimOptions& options, const std::string& session) {
    // Without clock_minutes the rig stands in the evening after the session. Otherwise they count
    // from midnight in New York: 630 gives 630 / 60 = 10 and 630 % 60 = 30, so 10:30.
    if (!options.clock_minutes) return evening_of(session);
    const auto moment =
        market_sim::new_york_time(day_of(session), *options.clock_minutes / 60, *options.clock_minutes % 60);
    return std::chrono::time_point_cast<std::chrono::microseconds>(moment);
}

namespace {

UtcClock clock_of(const std::shared_ptr<FakeClock>& clock) {
    // Holds the clock by shared pointer, so it lives as long as the simulator may ask, and reads
    // it on each call, so time moved by a test is seen at once.
    return [clock] { return std::chrono::time_point_cast<std::chrono::system_clock::duration>(clock->now_utc()); };
}

}  // namespace

// The clock's initialiser reads the member options, as sim_options has been moved from by then;
// options must stay declared before clock, and dir before cache. The simulator starts last because
// it needs the finished clock.
SimRig::SimRig(market_sim::MarketSimOptions sim_options, const std::string& session)
    : options(std::move(sim_options)),
      clock(std::make_shared<FakeClock>(rig_wall(options, session))),
      cache(std::make_shared<HistoricalBarCache>(dir / "market_history.sqlite3")) {
    sim = start_simulator(options, session, clock_of(clock));
}

// Carries the rig to another session with its cache and clock object kept, so stored history is
// still there. The options change first because rig_wall reads them, then the clock, then the
// simulator starts on the new time. Leaving out the minutes drops an earlier setting. Scanners and
// parts made before hold the stopped simulator's addresses and have to be made again.
void SimRig::move_to(const std::string& session, std::optional<int> clock_minutes) {
    sim->stop();
    options.clock_minutes = clock_minutes;
    clock->set_wall(rig_wall(options, session));
    sim = start_simulator(options, session, clock_of(clock));
}

namespace {

ScannerDependencies dependencies_of(const SimRig& rig, std::size_t requests_in_flight) {
    ScannerDependencies dependencies;
    dependencies.endpoints = endpoints_of(*rig.sim);
    // The same object serves as clock, sleeper and wall clock, and the simulator reads it too.
    // With separate clocks a wait would not bring the simulator's rate limit any closer to its
    // end.
    dependencies.clock = rig.clock;
    dependencies.sleeper = rig.clock;
    dependencies.wall_clock = rig.clock;
    dependencies.requests_in_flight = requests_in_flight;
    return dependencies;
}

}  // namespace

std::unique_ptr<AlpacaLiveScanner> SimRig::scanner(std::optional<ScanPreferences> preferences,
                                                   std::size_t requests_in_flight) {
    // Scanners of one rig share its cache, so a later scan finds the history an earlier one
    // stored.
    return std::make_unique<AlpacaLiveScanner>(ApiCredentials{"PKSIMKEY", "sim-secret", ""}, std::nullopt, preferences,
                                               cache, dependencies_of(*this, requests_in_flight));
}

std::unique_ptr<ScannerParts> SimRig::parts(std::size_t requests_in_flight) {
    return std::make_unique<ScannerParts>(ApiCredentials{"PKSIMKEY", "sim-secret", ""}, std::nullopt,
                                          dependencies_of(*this, requests_in_flight), *cache);
}

ScanProgress record_to(ProgressLog& log) {
    // Keeps a reference to the log, which must outlive the scan that reports to it.
    return [&log](int percent, const std::string& text) { log.emplace_back(percent, text); };
}

std::vector<market_sim::SimRequest> requests_to(const market_sim::MarketSimServer& sim, const std::string& path) {
    std::vector<market_sim::SimRequest> matching;
    // Moving out of the requests is fine because requests() returns a copy; the simulator's own
    // record stays whole for later calls.
    for (market_sim::SimRequest& request : sim.requests())
        if (request.path == path) matching.push_back(std::move(request));
    return matching;
}

std::string query_value(const market_sim::SimRequest& request, const std::string& key) {
    for (const auto& [name, value] : request.query)
        if (name == key) return value;
    // A missing key and an empty value look the same to the caller.
    return "";
}

std::vector<std::string> symbols_of(const market_sim::SimRequest& request) {
    const std::string joined = query_value(request, "symbols");
    std::vector<std::string> symbols;
    std::size_t start = 0;
    // "S1,S2" is cut at index 2, then read from index 3 to the end. An empty list gives no
    // symbols, while a trailing comma gives an empty last one, as start may equal the size.
    while (start <= joined.size() && !joined.empty()) {
        const auto comma = joined.find(',', start);
        symbols.push_back(joined.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return symbols;
}

MarketUniverse custom_universe(const std::vector<std::string>& symbols) {
    MarketUniverse universe = MarketUniverse::from_preset(UniversePreset::CUSTOM);
    universe.custom_symbols = symbols;
    return universe;
}

namespace {

// The listing as the scanner reads it.
std::vector<MarketAsset> listed_assets(const market_sim::MarketSimServer& sim) {
    HttpRequest request;
    request.url = sim.paper_url() + "/v2/assets";
    request.query = {{"status", "active"}, {"asset_class", "us_equity"}};
    request.headers = {{"APCA-API-KEY-ID", "PKSIMKEY"}, {"APCA-API-SECRET-KEY", "sim-secret"}};
    return from_alpaca(parse_json(make_http_client()->get(request).body));
}

}  // namespace

std::vector<std::string> universe_symbols(const market_sim::MarketSimServer& sim, const MarketUniverse& universe) {
    std::vector<std::string> symbols;
    // Keeps the listing's order and the first of any repeated symbol.
    for (const MarketAsset& asset : universe.filter_assets(listed_assets(sim)))
        if (plain_symbol(asset.symbol) && std::find(symbols.begin(), symbols.end(), asset.symbol) == symbols.end())
            symbols.push_back(asset.symbol);
    return symbols;
}

std::vector<std::string> plain_stocks(const market_sim::MarketSimServer& sim, std::size_t count) {
    // Read the listing as the scanner does, so every symbol returned passes its universe filter.
    std::vector<std::string> symbols;
    for (const MarketAsset& asset : listed_assets(sim)) {
        if (symbols.size() == count) break;
        // The refusal flag comes from the simulator's model. A refused ticker would get its batch
        // halved and upset tests that count batch sizes.
        const market_sim::SimAsset* simulated = sim.model().universe().find(asset.symbol);
        if (asset.asset_class != AssetClass::COMMON_STOCK || !asset.active || !asset.tradable || simulated == nullptr ||
            simulated->rejected || !plain_symbol(asset.symbol))
            continue;
        symbols.push_back(asset.symbol);
    }
    // Holds fewer than count symbols when the listing runs out first, so a caller that takes the
    // front needs a listing with at least one match.
    return symbols;
}

}  // namespace corvane::test
