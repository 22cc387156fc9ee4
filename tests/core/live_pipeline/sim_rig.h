// A scanner wired to an in-process market simulator, a fake clock and a bar cache in a
// temporary folder, plus helpers the scan tests share. Test thread only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "corvane_pro/services/live_scan.h"
#include "market_sim_server.h"
#include "support/fake_clock.h"
#include "support/log_watch.h"
#include "support/scan_failure.h"
#include "support/scanner_rig.h"
#include "support/temp_dir.h"

namespace corvane::test {

// The session the simulated market closes on, a Friday, and the next trading day.
inline constexpr const char* SESSION = "2025-06-13";
inline constexpr const char* NEXT_SESSION = "2025-06-16";

// A simulator on its own port for one session; the options' date is set from `session`.
std::unique_ptr<market_sim::MarketSimServer> start_simulator(market_sim::MarketSimOptions options,
                                                             const std::string& session = SESSION, UtcClock clock = {});

ServiceEndpoints endpoints_of(const market_sim::MarketSimServer& sim);

// 22:00 UTC on the day: after the New York close, so no price is judged stale.
UtcTime evening_of(const std::string& session);
// The wall clock a rig starts at: the options' --clock in New York on the session, else the evening.
UtcTime rig_wall(const market_sim::MarketSimOptions& options, const std::string& session);

// The simulator's clock is the rig's fake wall clock, so rate-limit windows, throttles and
// --clock move with the scanner's waits.
class SimRig final {
public:
    explicit SimRig(market_sim::MarketSimOptions options, const std::string& session = SESSION);

    // Moves the simulated market (and the wall clock) to another session on the same history,
    // at the given New York time of day (minutes), or after the close.
    void move_to(const std::string& session, std::optional<int> clock_minutes = std::nullopt);
    std::unique_ptr<AlpacaLiveScanner> scanner(std::optional<ScanPreferences> preferences = std::nullopt,
                                               std::size_t requests_in_flight = 0);
    // The parts of such a scanner, for the tests of one part.
    std::unique_ptr<ScannerParts> parts(std::size_t requests_in_flight = 0);

    market_sim::MarketSimOptions options;
    std::unique_ptr<market_sim::MarketSimServer> sim;
    std::shared_ptr<FakeClock> clock;
    TempDir dir;
    std::shared_ptr<HistoricalBarCache> cache;
};

using ProgressLog = std::vector<std::pair<int, std::string>>;
ScanProgress record_to(ProgressLog& log);

// The requests to a path, in order.
std::vector<market_sim::SimRequest> requests_to(const market_sim::MarketSimServer& sim, const std::string& path);
std::string query_value(const market_sim::SimRequest& request, const std::string& key);
std::vector<std::string> symbols_of(const market_sim::SimRequest& request);

// A Custom universe of exactly these symbols (common stocks, tradable, active).
MarketUniverse custom_universe(const std::vector<std::string>& symbols);
// The first `count` plain common stocks of the simulated listing that the service does not
// refuse, in listing order.
std::vector<std::string> plain_stocks(const market_sim::MarketSimServer& sim, std::size_t count);
// The symbols a full scan of the universe requests, as the scanner picks them from the listing.
std::vector<std::string> universe_symbols(const market_sim::MarketSimServer& sim, const MarketUniverse& universe);

}  // namespace corvane::test
