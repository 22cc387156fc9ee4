/*
 * Wires a live scanner to local test doubles; every scanner built from one rig shares its clock
 * and bar cache.
 */
#include "support/scanner_rig.h"

namespace corvane::test {

UtcTime utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    return UtcTime(sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day))) +
           hours(hour) + minutes(minute) + seconds(second);
}

// Without a wall time the clock starts at 14:30 UTC on 16 March 2026. The cache path uses `dir`,
// which must therefore be declared before `cache`.
ScannerRig::ScannerRig(std::optional<UtcTime> wall)
    : clock(std::make_shared<FakeClock>(wall.value_or(utc(2026, 3, 16, 14, 30)))),
      cache(std::make_shared<HistoricalBarCache>(dir / "market_history.sqlite3")) {}

std::unique_ptr<AlpacaLiveScanner> ScannerRig::scanner(std::optional<ServiceEndpoints> endpoints,
                                                       std::optional<double> timeout,
                                                       std::optional<ScanPreferences> preferences) {
    ScannerDependencies dependencies;
    dependencies.endpoints = endpoints.value_or(server.endpoints());
    // One object fills all three time roles, so sleeping and both clock readings go through the
    // same fake.
    dependencies.clock = clock;
    dependencies.sleeper = clock;
    dependencies.wall_clock = clock;
    return std::make_unique<AlpacaLiveScanner>(ApiCredentials{TEST_KEY, TEST_SECRET, ""}, timeout, preferences, cache,
                                               std::move(dependencies));
}

}  // namespace corvane::test
