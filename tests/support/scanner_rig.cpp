/*
 * Builds a live scanner, a bare request layer or a bundle of scanner parts for a test, each with
 * the test keys, the rig's fake clock and, unless other endpoints are given, its local server. The
 * three factories take their wiring from dependencies(). scanner() and parts() also use the rig's
 * one bar cache, so what they make works on the same database file.
 */
#include "support/scanner_rig.h"

namespace corvane::test {

// Midnight of the date plus the offsets: utc(2026, 3, 16, 14, 30) is 14:30 UTC on 16 March, and an
// hour of 25 would run on into the next day.
UtcTime utc(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    return UtcTime(sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day))) +
           hours(hour) + minutes(minute) + seconds(second);
}

ScannerRig::ScannerRig(std::optional<UtcTime> wall)
    : clock(std::make_shared<FakeClock>(wall.value_or(utc(2026, 3, 16, 14, 30)))),
      cache(std::make_shared<HistoricalBarCache>(dir / "market_history.sqlite3")) {}

// Members are built in their declared order, so requests exists before snapshots and history
// receive it.
ScannerParts::ScannerParts(ApiCredentials credentials, std::optional<double> timeout, ScannerDependencies dependencies,
                           HistoricalBarCache& cache)
    : requests(std::move(credentials), timeout, std::move(dependencies)),
      snapshots(requests),
      history(requests, cache) {}

ScannerDependencies ScannerRig::dependencies(std::optional<ServiceEndpoints> endpoints) const {
    ScannerDependencies dependencies;
    dependencies.endpoints = endpoints.value_or(server.endpoints());
    dependencies.clock = clock;
    dependencies.sleeper = clock;
    dependencies.wall_clock = clock;
    return dependencies;
}

std::unique_ptr<AlpacaLiveScanner> ScannerRig::scanner(std::optional<ServiceEndpoints> endpoints,
                                                       std::optional<double> timeout,
                                                       std::optional<ScanPreferences> preferences) {
    return std::make_unique<AlpacaLiveScanner>(ApiCredentials{TEST_KEY, TEST_SECRET, ""}, timeout, preferences, cache,
                                               dependencies(std::move(endpoints)));
}

std::unique_ptr<MarketDataRequests> ScannerRig::requests(std::optional<ServiceEndpoints> endpoints,
                                                         std::optional<double> timeout) {
    return std::make_unique<MarketDataRequests>(ApiCredentials{TEST_KEY, TEST_SECRET, ""}, timeout,
                                                dependencies(std::move(endpoints)));
}

// The cache goes in by reference, not as the shared pointer that scanner() passes on, so the rig
// must outlive the parts.
std::unique_ptr<ScannerParts> ScannerRig::parts(std::optional<ServiceEndpoints> endpoints,
                                                std::optional<double> timeout, std::size_t requests_in_flight) {
    ScannerDependencies wiring = dependencies(std::move(endpoints));
    wiring.requests_in_flight = requests_in_flight;
    return std::make_unique<ScannerParts>(ApiCredentials{TEST_KEY, TEST_SECRET, ""}, timeout, std::move(wiring),
                                          *cache);
}

}  // namespace corvane::test
