// A scanner, or its parts, wired to a local market server, a fake clock and a bar cache in a
// temporary folder: what every scanner test needs. Test thread only.
#pragma once

#include <memory>
#include <optional>

#include "corvane_pro/services/live_scan.h"
#include "support/fake_clock.h"
#include "support/market_server.h"
#include "support/temp_dir.h"

namespace corvane::test {

inline constexpr const char* TEST_KEY = "PKTESTKEY";
inline constexpr const char* TEST_SECRET = "test-secret-value";

// The scanner's parts wired together as the scanner wires them, for the tests of one part.
struct ScannerParts {
    ScannerParts(ApiCredentials credentials, std::optional<double> timeout, ScannerDependencies dependencies,
                 HistoricalBarCache& cache);

    MarketDataRequests requests;
    SnapshotLoader snapshots;
    HistorySynchronizer history;
};

class ScannerRig final {
public:
    // The wall clock starts at this UTC time (default 2026-03-16 14:30:00, a Monday).
    explicit ScannerRig(std::optional<UtcTime> wall = std::nullopt);

    MarketServer server;
    std::shared_ptr<FakeClock> clock;
    TempDir dir;
    std::shared_ptr<HistoricalBarCache> cache;

    // A new scanner on the server (or the given endpoints), the fake clock and the cache.
    std::unique_ptr<AlpacaLiveScanner> scanner(std::optional<ServiceEndpoints> endpoints = std::nullopt,
                                               std::optional<double> timeout = std::nullopt,
                                               std::optional<ScanPreferences> preferences = std::nullopt);
    // A request layer alone on the same server, clock and keys.
    std::unique_ptr<MarketDataRequests> requests(std::optional<ServiceEndpoints> endpoints = std::nullopt,
                                                 std::optional<double> timeout = std::nullopt);
    // The parts of a scanner on the same server, clock, keys and cache; requests_in_flight as
    // ScannerDependencies takes it.
    std::unique_ptr<ScannerParts> parts(std::optional<ServiceEndpoints> endpoints = std::nullopt,
                                        std::optional<double> timeout = std::nullopt,
                                        std::size_t requests_in_flight = 0);

private:
    ScannerDependencies dependencies(std::optional<ServiceEndpoints> endpoints) const;
};

UtcTime utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

}  // namespace corvane::test
