#include "corvane_pro/services/history_window.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace corvane {

namespace {
constexpr std::size_t EARLY_READERS = 2;
}  // namespace

HistoryWindowRead::HistoryWindowRead(const HistoricalBarCache& cache, std::string feed,
                                     std::vector<std::string> bridged, std::string window_start,
                                     std::string refresh_start)
    : m_cache(cache),
      m_feed(std::move(feed)),
      m_bridged(std::move(bridged)),
      m_window_start(std::move(window_start)),
      m_refresh_start(std::move(refresh_start)) {
    if (m_bridged.empty() || m_refresh_start <= m_window_start) return;
    // A full exchange is over a million bars; two readers share the work.
    const std::size_t share = (m_bridged.size() + EARLY_READERS - 1) / EARLY_READERS;
    for (std::size_t first = 0; first < m_bridged.size(); first += share) {
        const std::size_t last = std::min(m_bridged.size(), first + share);
        m_early.push_back(std::async(std::launch::async, [this, first, last] {
            return m_cache.load({m_bridged.begin() + static_cast<std::ptrdiff_t>(first),
                                 m_bridged.begin() + static_cast<std::ptrdiff_t>(last)},
                                m_feed, m_window_start);
        }));
    }
}

HistoryWindowRead::~HistoryWindowRead() {
    for (auto& read : m_early)
        if (read.valid()) read.wait();
}

BarHistory HistoryWindowRead::finish(const std::vector<std::string>& symbols, const std::set<std::string>& rewritten) {
    if (m_early.empty()) return m_cache.load(symbols, m_feed, m_window_start);
    BarHistory early;
    for (auto& read : m_early) early.merge(read.get());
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
        if (const auto found = recent.find(symbol); found != recent.end()) {
            // Exactly the room needed (growth would double the largest thing a scan holds).
            series.reserve(series.size() + found->second.size());
            series.insert(series.end(), found->second.begin(), found->second.end());
        }
        if (!series.empty()) window[symbol] = std::move(series);
    }
    return window;
}

}  // namespace corvane
