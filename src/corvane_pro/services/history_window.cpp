/*
 * Assembles one bar history from up to three sources: the early reads started in the constructor,
 * the batches read by the settled reader's thread, and the loads made in finish(). Settled batches
 * pass through a queue under m_lock, and their bars gather in m_settled_bars. finish() first joins
 * that thread, so it can use the shared results without the lock, then loads or splices whatever
 * is left. Its early reads are consumed on the way, so one object serves one finish().
 */
#include "corvane_pro/services/history_window.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace corvane {

namespace {

// A full exchange is over a million bars; reads of many symbols are shared by this many readers.
constexpr std::size_t READERS = 2;
// Fewer symbols than this are read in a blink by one reader.
constexpr std::size_t MIN_SHARED_SYMBOLS = 400;

// The symbols cut into one share per reader, in order (one share for a short list).
std::vector<std::vector<std::string>> shares_of(const std::vector<std::string>& symbols) {
    std::vector<std::vector<std::string>> shares;
    const std::size_t readers = symbols.size() < MIN_SHARED_SYMBOLS ? 1 : READERS;
    // Rounded up so that no symbol is left over: 401 symbols and two readers give a share of 201,
    // hence 201 and 200. An empty list gives a share of 0, but the loop then never runs and no
    // shares come back.
    const std::size_t share = (symbols.size() + readers - 1) / readers;
    for (std::size_t first = 0; first < symbols.size(); first += share) {
        const auto begin = symbols.begin() + static_cast<std::ptrdiff_t>(first);
        shares.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(std::min(share, symbols.size() - first)));
    }
    return shares;
}

// One load of the symbols' window, its shares read at once (the last on this thread).
BarHistory shared_load(const HistoricalBarCache& cache, const std::vector<std::string>& symbols,
                       const std::string& feed, const std::string& start) {
    std::vector<std::vector<std::string>> shares = shares_of(symbols);
    // Also takes the empty list, so shares.back() below always has an element.
    if (shares.size() < 2) return cache.load(symbols, feed, start);
    std::vector<std::future<BarHistory>> others;
    for (std::size_t i = 0; i + 1 < shares.size(); ++i)
        others.push_back(std::async(std::launch::async, [&cache, &feed, &start, share = std::move(shares[i])] {
            return cache.load(share, feed, start);
        }));
    // If this load throws, the futures' destructors still wait for their threads, so the
    // references those threads hold stay valid.
    BarHistory history = cache.load(shares.back(), feed, start);
    for (auto& other : others) history.merge(other.get());
    return history;
}

}  // namespace

HistoryWindowRead::HistoryWindowRead(const HistoricalBarCache& cache, std::string feed,
                                     std::vector<std::string> bridged, std::string window_start,
                                     std::string refresh_start)
    : m_cache(cache),
      m_feed(std::move(feed)),
      m_bridged(std::move(bridged)),
      m_window_start(std::move(window_start)),
      m_refresh_start(std::move(refresh_start)) {
    // Without days before the refresh start there is nothing to gain from reading early. m_early
    // then stays empty, which _finish_rest takes as the sign to load the whole window.
    if (m_bridged.empty() || m_refresh_start <= m_window_start) return;
    for (std::vector<std::string>& share : shares_of(m_bridged))
        m_early.push_back(std::async(std::launch::async, [this, share = std::move(share)] {
            return m_cache.load(share, m_feed, m_window_start);
        }));
}

// The threads use this object's members, so none may outlive it. A future already consumed by
// get() is no longer valid and is passed over.
HistoryWindowRead::~HistoryWindowRead() {
    _stop_settled_reader();
    for (auto& read : m_early)
        if (read.valid()) read.wait();
}

void HistoryWindowRead::settled(std::vector<std::string> symbols) {
    const std::lock_guard guard(m_lock);
    if (m_closing) return;
    m_to_settle.push_back(std::move(symbols));
    if (!m_settle_reader.joinable()) m_settle_reader = std::thread([this] { _read_settled(); });
    m_changed.notify_all();
}

void HistoryWindowRead::_read_settled() {
    std::unique_lock guard(m_lock);
    for (;;) {
        m_changed.wait(guard, [&] { return m_closing || !m_to_settle.empty(); });
        // Reached with an empty queue only when closing, so batches queued before the close are
        // still taken first.
        if (m_to_settle.empty()) return;
        const std::vector<std::string> symbols = std::move(m_to_settle.front());
        m_to_settle.pop_front();
        // After one failure the remaining batches are only drained, since finish() will rethrow
        // that failure anyway.
        if (m_settle_failure) continue;
        // The load runs unlocked, so settled() does not hold up its callers for the length of a
        // read.
        guard.unlock();
        BarHistory bars;
        std::exception_ptr failure;
        try {
            bars = m_cache.load(symbols, m_feed, m_window_start);
        } catch (...) {
            failure = std::current_exception();
        }
        guard.lock();
        if (failure) {
            m_settle_failure = failure;
            continue;
        }
        // Symbols without bars are recorded too, which spares finish() a second read of them.
        m_settled.insert(symbols.begin(), symbols.end());
        m_settled_bars.merge(bars);
    }
}

void HistoryWindowRead::_stop_settled_reader() {
    {
        const std::lock_guard guard(m_lock);
        m_closing = true;
        m_changed.notify_all();
    }
    // Joined outside the lock, which the reader needs in order to end. A second call, from the
    // destructor after finish(), finds nothing to join.
    if (m_settle_reader.joinable()) m_settle_reader.join();
}

BarHistory HistoryWindowRead::finish(const std::vector<std::string>& requested,
                                     const std::set<std::string>& rewritten) {
    // Every settled batch was handed over before this (the writer has finished): read them all.
    _stop_settled_reader();
    if (m_settle_failure) std::rethrow_exception(m_settle_failure);
    std::vector<std::string> symbols;
    BarHistory settled;
    for (const std::string& symbol : requested) {
        // A rewritten symbol is loaded again even if it was settled, because its bars may have
        // been read before the rewrite.
        if (!m_settled.contains(symbol) || rewritten.contains(symbol)) {
            symbols.push_back(symbol);
        } else if (const auto found = m_settled_bars.find(symbol); found != m_settled_bars.end()) {
            // Moves the map node across, so the series is not copied.
            settled.insert(m_settled_bars.extract(found));
        }
    }
    BarHistory window = _finish_rest(symbols, rewritten);
    window.merge(settled);
    return window;
}

BarHistory HistoryWindowRead::_finish_rest(const std::vector<std::string>& symbols,
                                           const std::set<std::string>& rewritten) {
    if (m_early.empty()) return shared_load(m_cache, symbols, m_feed, m_window_start);
    BarHistory early;
    // get() rethrows a failed early read here; the destructor waits for the others.
    for (auto& read : m_early) early.merge(read.get());
    const std::unordered_set<std::string> bridged(m_bridged.begin(), m_bridged.end());
    std::vector<std::string> refreshed, whole;
    for (const std::string& symbol : symbols)
        (bridged.contains(symbol) && !rewritten.contains(symbol) ? refreshed : whole).push_back(symbol);

    BarHistory window = shared_load(m_cache, whole, m_feed, m_window_start);
    BarHistory recent = m_cache.load(refreshed, m_feed, m_refresh_start);
    for (const std::string& symbol : refreshed) {
        BarSeries series;
        if (const auto found = early.find(symbol); found != early.end()) {
            series = std::move(found->second);
            // What the downloads may have rewritten comes from the second read.
            const auto refreshed_part = std::find_if(
                series.begin(), series.end(), [&](const DailyBar& bar) { return bar.t.text() >= m_refresh_start; });
            // Relies on the series being in ascending order. Of five bars with the last two at or
            // after the refresh start, three stay and the second read supplies the rest, so no day
            // appears twice.
            series.erase(refreshed_part, series.end());
        }
        if (const auto found = recent.find(symbol); found != recent.end()) {
            // Exactly the room needed (growth would double the largest thing a scan holds).
            series.reserve(series.size() + found->second.size());
            series.insert(series.end(), found->second.begin(), found->second.end());
        }
        // A symbol with no bars in either read gets no entry.
        if (!series.empty()) window[symbol] = std::move(series);
    }
    return window;
}

}  // namespace corvane
