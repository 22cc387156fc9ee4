#include "corvane_pro/services/history_window.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace corvane {

HistoryWindowRead::HistoryWindowRead(const HistoricalBarCache& cache, std::string feed,
                                     std::vector<std::string> bridged, std::string window_start,
                                     std::string refresh_start)
    : m_cache(cache),
      m_feed(std::move(feed)),
      m_bridged(std::move(bridged)),
      m_window_start(std::move(window_start)),
      m_refresh_start(std::move(refresh_start)) {
    if (m_bridged.empty() || m_refresh_start <= m_window_start) return;
    m_early = std::async(std::launch::async, [this] { return m_cache.load(m_bridged, m_feed, m_window_start); });
}

HistoryWindowRead::~HistoryWindowRead() {
    if (m_early.valid()) m_early.wait();
}

BarHistory HistoryWindowRead::finish(const std::vector<std::string>& symbols, const std::set<std::string>& rewritten) {
    if (!m_early.valid()) return m_cache.load(symbols, m_feed, m_window_start);
    BarHistory early = m_early.get();
    const std::unordered_set<std::string> bridged(m_bridged.begin(), m_bridged.end());
    std::vector<std::string> refreshed, whole;
    for (const std::string& symbol : symbols)
        (bridged.contains(symbol) && !rewritten.contains(symbol) ? refreshed : whole).push_back(symbol);

    BarHistory window = m_cache.load(whole, m_feed, m_window_start);
    BarHistory recent = m_cache.load(refreshed, m_feed, m_refresh_start);
    for (const std::string& symbol : refreshed) {
        BarSeries series;
        if (const auto found = early.find(symbol); found != early.end()) {
            series = std::move(found->second);
            // What the downloads may have rewritten comes from the second read.
            const auto refreshed_part = std::find_if(series.begin(), series.end(), [&](const DailyBar& bar) {
                return bar.t.text() >= m_refresh_start;
            });
            series.erase(refreshed_part, series.end());
        }
        if (const auto found = recent.find(symbol); found != recent.end())
            series.insert(series.end(), found->second.begin(), found->second.end());
        if (!series.empty()) window[symbol] = std::move(series);
    }
    return window;
}

}  // namespace corvane
