// Reading the synchronised history window back from the bar cache. In a catch-up most of the
// window lies before the refresh start, where the downloads write nothing for the symbols the
// overlap bridges, so that part is read on threads of their own while they run; afterwards only
// the refreshed days, and the symbols whose whole window was written, are read. The result is
// what one read of the whole window after the downloads gives. Made and finished on the scan's
// thread; the early reads run on their own.
#pragma once

#include <cstddef>
#include <future>
#include <set>
#include <string>
#include <vector>

#include "corvane_pro/services/historical_bar_cache.h"

namespace corvane {

class HistoryWindowRead final {
public:
    // Starts reading the window of the `bridged` symbols from `window_start` at once; their
    // downloads start at `refresh_start`. With no bridged symbols nothing is read early.
    HistoryWindowRead(const HistoricalBarCache& cache, std::string feed, std::vector<std::string> bridged,
                      std::string window_start, std::string refresh_start);
    // Waits for early reads still running.
    ~HistoryWindowRead();
    HistoryWindowRead(const HistoryWindowRead&) = delete;
    HistoryWindowRead& operator=(const HistoryWindowRead&) = delete;

    // The window of the symbols from the window start, once every download is stored; the
    // `rewritten` symbols had their whole window downloaded again. Throws what the cache throws.
    BarHistory finish(const std::vector<std::string>& symbols, const std::set<std::string>& rewritten);

private:
    const HistoricalBarCache& m_cache;
    std::string m_feed;
    std::vector<std::string> m_bridged;
    std::string m_window_start;
    std::string m_refresh_start;
    std::vector<std::future<BarHistory>> m_early;  // one per share of the bridged symbols
};

}  // namespace corvane
