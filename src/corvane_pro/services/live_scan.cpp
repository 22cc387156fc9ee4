// The scanner's construction, composing its parts, and the small steps both scans share. The
// scans themselves are in live_scan_pipeline.cpp and favorites_scan.cpp.
#include "corvane_pro/services/live_scan.h"

#include <chrono>
#include <utility>

#include "corvane_pro/services/market_time.h"
#include "corvane_pro/utils/logging_config.h"

namespace corvane {

namespace {
Logger logger() { return get_logger("corvane_pro.live_scan"); }
}  // namespace

AlpacaLiveScanner::AlpacaLiveScanner(ApiCredentials credentials, std::optional<double> timeout,
                                     std::optional<ScanPreferences> preferences,
                                     std::shared_ptr<HistoricalBarCache> history_cache,
                                     ScannerDependencies dependencies)
    : m_preferences(preferences.value_or(ScanPreferences{}).normalized()),
      m_history_cache(history_cache ? std::move(history_cache) : std::make_shared<HistoricalBarCache>()),
      m_requests(std::move(credentials), timeout, std::move(dependencies)),
      m_snapshots(m_requests),
      m_history(m_requests, *m_history_cache) {}

std::size_t AlpacaLiveScanner::requests_in_flight_for(int budget) {
    return MarketDataRequests::requests_in_flight_for(budget);
}

PriceProvenance AlpacaLiveScanner::_market_data_metadata(const Json& rows, const QDateTime& completed_at) const {
    return market_data_metadata(rows, m_requests.market_data_feed(), m_requests._feed_label(),
                                format_iso_datetime(completed_at));
}

void AlpacaLiveScanner::_recall_refused_tickers() {
    try {
        m_requests.refused_tickers().remember(m_history_cache->refused_tickers());
    } catch (const std::exception& error) {
        // Only a shortcut is lost: refused tickers are found by halving, as in a first scan.
        logger().warning("The refused tickers of the last scan could not be read: {}", error.what());
    }
}

QDateTime AlpacaLiveScanner::_local_now() const {
    const auto since_epoch = m_requests.now_utc().time_since_epoch();
    const auto msecs = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
}

}  // namespace corvane
