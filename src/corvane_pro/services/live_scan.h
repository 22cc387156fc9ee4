// The live scanner: the two scans (the full exchange scan and the Corvane List scan), built on
// its parts: the request layer (live_scan_requests.h), the snapshot loading
// (snapshot_loader.h) and the history synchronisation (history_sync.h). A scanner is created
// for one scan and then used by one worker thread at a time; its parts send a few requests at
// once from threads of their own and hand the results back to the scan's thread.
#pragma once

#include <QDateTime>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/security/credentials.h"
#include "corvane_pro/services/batch_halves.h"
#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/services/history_sync.h"
#include "corvane_pro/services/live_scan_error.h"
#include "corvane_pro/services/live_scan_requests.h"
#include "corvane_pro/services/market_snapshot.h"
#include "corvane_pro/services/scan_preferences.h"
#include "corvane_pro/services/snapshot_loader.h"
#include "corvane_pro/services/vorncore_payload.h"
#include "corvane_pro/universe/models.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

class AlpacaLiveScanner final {
public:
    static constexpr int API_REQUESTS_PER_MINUTE = MarketDataRequests::API_REQUESTS_PER_MINUTE;
    static constexpr double API_REQUEST_WINDOW_SECONDS = MarketDataRequests::API_REQUEST_WINDOW_SECONDS;
    static constexpr std::array<std::string_view, 3> FEED_PRIORITY = MarketDataRequests::FEED_PRIORITY;
    static constexpr const char* USER_AGENT = MarketDataRequests::USER_AGENT;
    static constexpr double DEFAULT_TIMEOUT_SECONDS = MarketDataRequests::DEFAULT_TIMEOUT_SECONDS;

    static constexpr int HISTORY_DAYS = HistorySynchronizer::HISTORY_DAYS;
    static constexpr std::string_view HISTORY_ADJUSTMENT = HistorySynchronizer::HISTORY_ADJUSTMENT;
    static constexpr std::size_t BAR_BATCH = HistorySynchronizer::BAR_BATCH;
    static constexpr std::size_t INCREMENTAL_BAR_BATCH = HistorySynchronizer::INCREMENTAL_BAR_BATCH;
    static constexpr int CACHE_OVERLAP_DAYS = HistorySynchronizer::CACHE_OVERLAP_DAYS;
    static constexpr int MAX_BAR_ROWS = HistorySynchronizer::MAX_BAR_ROWS;
    static constexpr std::size_t MIN_BATCH_SPLIT = corvane::MIN_BATCH_SPLIT;
    static constexpr double MIN_HISTORY_COVERAGE = HistorySynchronizer::MIN_HISTORY_COVERAGE;
    static constexpr std::size_t MIN_HISTORY_BARS = HistorySynchronizer::MIN_HISTORY_BARS;
    static constexpr std::size_t SMA200_BARS = HistorySynchronizer::SMA200_BARS;

    static constexpr std::size_t SNAPSHOT_BATCH = SnapshotLoader::SNAPSHOT_BATCH;
    static constexpr std::size_t FAVORITES_LIMIT = 100;

    static constexpr std::size_t MAX_REQUESTS_IN_FLIGHT = MarketDataRequests::MAX_REQUESTS_IN_FLIGHT;
    static constexpr std::size_t PAID_REQUESTS_IN_FLIGHT = MarketDataRequests::PAID_REQUESTS_IN_FLIGHT;
    static std::size_t requests_in_flight_for(int budget);
    static constexpr double MAX_RATE_LIMIT_WAIT_SECONDS = MarketDataRequests::MAX_RATE_LIMIT_WAIT_SECONDS;

    // Fails with "Alpaca credentials are required to run a live scan." when the trimmed key
    // or secret is empty (after the default cache has been opened, as the state is filled in
    // order). The timeout is in seconds per request.
    explicit AlpacaLiveScanner(ApiCredentials credentials, std::optional<double> timeout = std::nullopt,
                               std::optional<ScanPreferences> preferences = std::nullopt,
                               std::shared_ptr<HistoricalBarCache> history_cache = nullptr,
                               ScannerDependencies dependencies = {});

    const ApiCredentials& credentials() const { return m_requests.credentials(); }
    double timeout() const { return m_requests.timeout(); }
    const ScanPreferences& preferences() const { return m_preferences; }
    const std::optional<std::string>& market_data_feed() const { return m_requests.market_data_feed(); }
    const std::shared_ptr<HistoricalBarCache>& history_cache() const { return m_history_cache; }
    const MarketSnapshotService& market_snapshot_service() const { return m_market_snapshot_service; }
    const OpportunityIntelligenceEngine& opportunity_engine() const { return m_opportunity_engine; }
    const ServiceEndpoints& endpoints() const { return m_requests.endpoints(); }

    // Asks a running scan to stop before its next request (or the next one's pacing wait).
    // Callable from any thread; the scan then ends with ScanStopped.
    void request_stop() { m_requests.request_stop(); }
    bool stop_requested() const { return m_requests.stop_requested(); }
    const std::string& trading_base() const { return m_requests.trading_base(); }  // TRADING_BASE
    const std::string& data_base() const { return m_requests.data_base(); }        // DATA_BASE

    // The full payload of the universe's exchange scan. Progress may be empty (discarded).
    Json scan(const MarketUniverse& universe, const ScanProgress& progress = {});
    // The Corvane List payload; the symbols are cleaned (trimmed, upper-cased, plain, first
    // occurrence) and at most 100 may remain.
    Json scan_favorites(const std::vector<std::string>& symbols, const ScanProgress& progress = {});
    // The screener figures of the last finished scan's rows, to be kept beside its payload
    // (never inside it); empty before a scan has finished.
    const ScreenerFigureTable& screener_figures() const { return m_screener_figures; }

private:
    // The tickers the last full scan found refused, asked for on their own from the start.
    void _recall_refused_tickers();
    // The first eight keys of the payload's market_data.
    PriceProvenance _market_data_metadata(const Json& rows, const QDateTime& completed_at) const;
    QDateTime _local_now() const;
    // The screener figures of the scored rows, from the round's snapshots, the synchronised
    // bars and the asset names (scan_figures.cpp).
    ScreenerFigureTable _screener_figures(const std::vector<Json>& rows, const BarHistory& bars,
                                          const SnapshotRound& round, const AssetNames& names) const;

    ScanPreferences m_preferences;
    MarketSnapshotService m_market_snapshot_service;
    OpportunityIntelligenceEngine m_opportunity_engine;
    std::shared_ptr<HistoricalBarCache> m_history_cache;
    MarketDataRequests m_requests;
    SnapshotLoader m_snapshots;
    HistorySynchronizer m_history;
    ScreenerFigureTable m_screener_figures;
};

}  // namespace corvane
