// A scanner wired to a local market server, a fake clock and a bar cache in a temporary
// folder: what every scanner test needs. Test thread only.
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
};

UtcTime utc(int year, unsigned month, unsigned day, int hour = 0, int minute = 0, int second = 0);

}  // namespace corvane::test
