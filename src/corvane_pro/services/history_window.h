// Reading the synchronised history window back from the bar cache. In a catch-up most of the
// window lies before the refresh start, where the downloads write nothing for the symbols the
// overlap bridges, so that part is read on threads of their own while they run; afterwards only
// the refreshed days, and the symbols whose whole window was written, are read. The result is
// what one read of the whole window after the downloads gives. Symbols whose whole window a
// batch downloads, and nothing later writes, are read back as soon as that batch is stored,
// so the read after the last download is short. Made and finished on the scan's thread; the
// reads run on their own; settled() may be called from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "corvane_pro/services/historical_bar_cache.h"

namespace corvane {

class HistoryWindowRead final {
public:
    // Starts reading the window of the `bridged` symbols from `window_start` at once; their
    // downloads start at `refresh_start`. With no bridged symbols nothing is read early.
    HistoryWindowRead(const HistoricalBarCache& cache, std::string feed, std::vector<std::string> bridged,
                      std::string window_start, std::string refresh_start);
    // Waits for reads still running.
    ~HistoryWindowRead();
    HistoryWindowRead(const HistoryWindowRead&) = delete;
    HistoryWindowRead& operator=(const HistoryWindowRead&) = delete;

    // The symbols' bars are all stored, whole window, and nothing will write them again: their
    // window is read now, in the background.
    void settled(std::vector<std::string> symbols);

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

    void _read_settled();
    void _stop_settled_reader();
    BarHistory _finish_rest(const std::vector<std::string>& symbols, const std::set<std::string>& rewritten);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::vector<std::string>> m_to_settle;
    bool m_closing = false;
    std::exception_ptr m_settle_failure;
    BarHistory m_settled_bars;
    std::unordered_set<std::string> m_settled;  // symbols read by the settled reader
    std::thread m_settle_reader;                // started by the first settled()
};

}  // namespace corvane
