// History synchronisation: brings the bar cache up to date with as few requests as possible
// (first download, one-time upgrade or catch-up), repairs symbols whose history was
// re-adjusted since it was cached, and loads the window back. Runs on the scan's worker thread.
#include "corvane_pro/services/history_sync.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <map>
#include <set>
#include <unordered_set>

#include "corvane_pro/services/background_bar_store.h"
#include "corvane_pro/services/bar_validation.h"
#include "corvane_pro/services/batch_halves.h"
#include "corvane_pro/services/daily_bar_json.h"
#include "corvane_pro/services/history_window.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/services/scan_symbols.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/ordered_jobs.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr const char* MODE_INITIAL = "initial";
constexpr const char* MODE_UPGRADE = "foundation-upgrade";
constexpr const char* MODE_CATCH_UP = "catch-up";
constexpr const char* KIND_NEW_SYMBOL = "new-symbol";
constexpr const char* KIND_SPLIT_REPAIR = "split-repair";
// Batches downloads may run ahead of the one taken, however many lanes the plan allows.
constexpr std::size_t HISTORY_LOOKAHEAD_BATCHES = 32;

Logger logger() { return get_logger("corvane_pro.live_scan"); }

std::string mode_text(const std::string& mode) {
    if (mode == MODE_INITIAL) return "First scan: preparing the 320-day historical market database";
    if (mode == MODE_UPGRADE) return "One-time history upgrade: expanding the market database to 320 days";
    return "Updating new and missing historical market data";
}

std::vector<std::string> unique_upper(const std::vector<std::string>& symbols) {
    std::vector<std::string> result;
    std::unordered_set<std::string> seen;
    for (const auto& raw : symbols) {
        std::string symbol = to_upper_ascii(trim_whitespace(raw));
        if (!symbol.empty() && seen.insert(symbol).second) result.push_back(std::move(symbol));
    }
    return result;
}

bool contains_any(const std::string& lowered, std::initializer_list<std::string_view> phrases) {
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](std::string_view phrase) { return lowered.find(phrase) != std::string::npos; });
}

// Permission, feed and pagination problems concern every symbol: splitting cannot help.
bool is_global_history_error(const std::string& message) {
    return contains_any(to_lower_ascii(message),
                        {"invalid feed", "subscription does not permit", "not authorized", "not permitted", "http 401",
                         "http 403", "http 422", "pagination token"});
}

// More than a rounding of the last price digit (a ten-thousandth, or 0.01% of a large price):
// the service re-adjusted that day's price. A split moves it by a third or more.
bool close_differs(double fetched, double stored) {
    if (is_missing(fetched) || is_missing(stored)) return false;
    const double tolerance = std::max(1e-4, 1e-4 * std::max(std::fabs(fetched), std::fabs(stored)));
    return std::fabs(fetched - stored) > tolerance;
}

// Whether a cached bar was final when the synchronisation that last wrote it began. A bar
// cached while its session traded (or within the delay of the free plan's data) held the day
// so far, and its close moves until the day is over; a full day after the bar's time stamp
// (midnight in New York, or in UTC) even the after-hours trading and the delay are past.
bool settled_at(const BarTime& time, std::optional<UtcTime> last_sync) {
    const std::optional<MarketTime> stamp = parse_market_time_text(time.text());
    return stamp && last_sync && *stamp + std::chrono::days(1) <= *last_sync;
}

// Symbols of the batch (in batch order) with a re-fetched bar whose close no longer matches
// the cached bar of the same time, among the bars that were final when they were cached.
std::vector<std::string> rescaled_symbols(const std::vector<std::string>& batch, const BarHistory& fetched,
                                          const BarHistory& stored, std::optional<UtcTime> last_sync) {
    BarHistory fetched_by_symbol;
    for (const auto& [symbol, bars] : fetched) {
        auto& series = fetched_by_symbol[to_upper_ascii(trim_whitespace(symbol))];
        series.insert(series.end(), bars.begin(), bars.end());
    }
    std::vector<std::string> changed;
    for (const std::string& symbol : batch) {
        const auto old_bars = stored.find(symbol);
        const auto new_bars = fetched_by_symbol.find(symbol);
        if (old_bars == stored.end() || new_bars == fetched_by_symbol.end()) continue;
        const BarSeries& cached = old_bars->second;  // in time order
        const bool differs = std::any_of(new_bars->second.begin(), new_bars->second.end(), [&](const DailyBar& bar) {
            const auto match = std::lower_bound(cached.begin(), cached.end(), bar.t,
                                                [](const DailyBar& b, const BarTime& t) { return b.t < t; });
            return match != cached.end() && match->t == bar.t && settled_at(match->t, last_sync) &&
                   close_differs(bar.c, match->c);
        });
        if (differs) changed.push_back(symbol);
    }
    return changed;
}

// A symbol with a bar that cannot be used is left out of the batch whole, like a refused
// ticker: one future-dated or impossible bar would change every figure of it. When most of a
// batch is refused, the computer's clock or the answer is at fault and the scan stops.
void refuse_unusable_bars(BarHistory& bars, MarketTime now) {
    const MarketTime latest = latest_bar_time(now);
    const std::size_t answered = bars.size();
    std::vector<std::pair<std::string, std::string>> refused;
    for (auto it = bars.begin(); it != bars.end();) {
        std::string reason;
        for (const DailyBar& bar : it->second)
            if (reason = bar_refusal(bar, latest); !reason.empty()) break;
        if (reason.empty()) {
            ++it;
            continue;
        }
        logger().warning("Refused the daily bars of {}: {}", it->first, reason);
        refused.emplace_back(it->first, std::move(reason));
        it = bars.erase(it);
    }
    if (refused.size() >= 2 && refused.size() * 2 >= answered)
        throw LiveScanError(fmt::format(
            "Alpaca's daily bars could not be used for {} of {} symbols of a batch (for example {}: {}). Check that "
            "this computer's date and time are correct; if they are, the market-data service sent a faulty answer. "
            "The scan was stopped and the prior dashboard retained.",
            refused.size(), answered, refused.front().first, refused.front().second));
}

// The most pages a batch can need: every session of the window for every symbol, a page per
// MAX_BAR_ROWS rows, and room for a service that ends a page early at each symbol.
std::size_t bar_page_limit(std::size_t symbols, const std::string& start, MarketTime now) {
    const std::optional<MarketTime> from = parse_market_time_text(start);
    const auto days = from && *from < now ? std::chrono::floor<std::chrono::days>(now - *from).count() + 1 : 1;
    const auto rows = static_cast<std::size_t>(days) * symbols;
    const auto page_rows = static_cast<std::size_t>(HistorySynchronizer::MAX_BAR_ROWS);
    return (rows + page_rows - 1) / page_rows + symbols + 10;
}

LiveScanError save_failure(const std::exception& error) {
    return LiveScanError("The historical market database could not save downloaded data. Details: " +
                         error_message_or_class(error));
}

struct HistorySyncTask {
    std::vector<std::string> symbols;
    std::string start;  // "YYYY-MM-DDT00:00:00Z"
    std::string kind;
};

struct CacheState {
    std::optional<UtcTime> last_sync;
    int foundation_days = 0;
    std::string adjustment;
    std::set<std::string> known;
    std::map<std::string, std::string> latest;  // newest cached bar time per known symbol
};

std::string decide_mode(const CacheState& state) {
    if (!state.last_sync) return MODE_INITIAL;
    if (state.foundation_days < HISTORY_FOUNDATION_DAYS || state.adjustment != HISTORY_ADJUSTMENT) return MODE_UPGRADE;
    return MODE_CATCH_UP;
}

void add_tasks(std::vector<HistorySyncTask>& plan, const std::vector<std::string>& symbols, std::size_t size,
               const std::string& start, const std::string& kind) {
    for (auto& batch : symbol_batches(symbols, size)) plan.push_back({std::move(batch), start, kind});
}

std::vector<HistorySyncTask> plan_tasks(const std::vector<std::string>& symbols, const CacheState& state,
                                        const std::string& mode, UtcTime window_start) {
    std::vector<HistorySyncTask> plan;
    const std::string window_text = format_utc_midnight(window_start);
    if (mode != MODE_CATCH_UP) {
        add_tasks(plan, symbols, HistorySynchronizer::BAR_BATCH, window_text, mode);
        return plan;
    }
    const UtcTime overlap = utc_midnight(*state.last_sync - std::chrono::days(HistorySynchronizer::CACHE_OVERLAP_DAYS));
    const std::string refresh_text = format_utc_midnight(std::max(window_start, overlap));
    // A known symbol whose newest bar is older than the refresh start (it left the scanned
    // universe for a while) cannot be bridged by the overlap: it takes the whole window too.
    const auto bridged = [&](const std::string& symbol) {
        const auto latest = state.latest.find(symbol);
        return state.known.contains(symbol) && latest != state.latest.end() && latest->second >= refresh_text;
    };
    std::vector<std::string> known, unknown;
    for (const auto& symbol : symbols) (bridged(symbol) ? known : unknown).push_back(symbol);
    add_tasks(plan, known, HistorySynchronizer::INCREMENTAL_BAR_BATCH, refresh_text, MODE_CATCH_UP);
    add_tasks(plan, unknown, HistorySynchronizer::BAR_BATCH, window_text, KIND_NEW_SYMBOL);
    return plan;
}

double percent_of(std::size_t part, std::size_t whole) {
    return static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

}  // namespace

HistorySynchronizer::HistorySynchronizer(MarketDataRequests& requests, HistoricalBarCache& cache)
    : m_requests(requests), m_cache(cache) {}

HistorySyncResult HistorySynchronizer::_synchronize_history(const std::vector<std::string>& symbols,
                                                            const ScanProgress& progress, int start_percent,
                                                            int percent_span, bool mark_complete) {
    const std::string feed = m_requests._historical_feed();
    try {
        return _synchronize_history_on(feed, symbols, progress, start_percent, percent_span, mark_complete);
    } catch (const LiveScanError& error) {
        // Daily bars of the consolidated feed refused to the account's plan: the single-exchange
        // feed is the one left, as it is for snapshots.
        const bool refused =
            error.cause() == LiveScanError::Cause::PlanRefused || error.cause() == LiveScanError::Cause::FeedRefused;
        if (feed != "sip" || !refused) throw;
        logger().warning("Alpaca refused sip daily bars for this account ({}); loading the history from the iex feed",
                         error.what());
        m_requests.use_history_feed("iex");
    }
    return _synchronize_history_on("iex", symbols, progress, start_percent, percent_span, mark_complete);
}

HistorySyncResult HistorySynchronizer::_synchronize_history_on(const std::string& feed,
                                                               const std::vector<std::string>& requested,
                                                               const ScanProgress& progress, int start_percent,
                                                               int percent_span, bool mark_complete) {
    const std::vector<std::string> symbols = unique_upper(requested);
    if (symbols.empty()) throw LiveScanError("No valid symbols were available for historical synchronization.");
    const UtcTime now = m_requests.now_utc();
    const UtcTime window_start = utc_midnight(now - std::chrono::days(HISTORY_DAYS));
    const std::string window_text = format_utc_midnight(window_start);
    const auto report = [&](int percent, const std::string& text) {
        if (progress) progress(percent, text);
    };

    CacheState state;
    try {
        // Bars a faulty answer once dated in the future leave the cache first, so that neither
        // the catch-up's starting points nor a batch read back early can see them.
        std::string latest = format_iso8601_utc(std::chrono::floor<std::chrono::seconds>(latest_bar_time(now)));
        m_cache.prune_after(feed, latest.substr(0, latest.size() - 6) + "Z");  // the service's form
        state.last_sync = m_cache.last_complete_sync(feed);
        state.foundation_days = m_cache.foundation_days(feed);
        state.adjustment = m_cache.foundation_adjustment(feed);
        state.known = m_cache.symbols_with_bars(symbols, feed);
        state.latest = m_cache.latest_bar_times(symbols, feed);
    } catch (const std::exception& error) {
        throw LiveScanError("The local historical market database could not be opened. Details: " +
                            error_message_or_class(error));
    }
    const std::string mode = decide_mode(state);
    std::vector<HistorySyncTask> plan = plan_tasks(symbols, state, mode, window_start);
    const std::string text = mode_text(mode);
    report(start_percent,
           fmt::format("{} for {} symbols\u2026", text, format_thousands(static_cast<std::int64_t>(symbols.size()))));

    // The part of the window the catch-up leaves alone is read while the downloads run.
    std::vector<std::string> bridged;
    std::string refresh_text = window_text;
    for (const HistorySyncTask& task : plan)
        if (task.kind == MODE_CATCH_UP) {
            bridged.insert(bridged.end(), task.symbols.begin(), task.symbols.end());
            refresh_text = task.start;
        }
    HistoryWindowRead window_read(m_cache, feed, std::move(bridged), window_text, refresh_text);
    std::set<std::string> rewritten;  // symbols whose whole window is downloaded again

    const double started = m_requests.now_seconds();
    int last_percent = start_percent;
    // Each batch is written while the next ones download; a scan that fails on the way still
    // keeps every batch downloaded before the failure.
    BackgroundBarStore writer(m_cache, feed);
    // A few batches download at once and are taken and stored in plan order. Downloads may run
    // this many batches ahead of the one taken (about a megabyte each in a first download), so
    // one slow batch does not hold the others back. A catch-up batch is compared with the cache
    // as it downloads: its symbols are its own, and nothing writes them before it is taken.
    OrderedJobs jobs(m_requests.requests_in_flight(), HISTORY_LOOKAHEAD_BATCHES);
    struct Download {
        BarHistory bars;
        std::vector<std::string> rescaled;
    };
    std::vector<std::shared_ptr<Download>> downloads;
    const auto queue_from = [&](std::size_t first) {
        for (std::size_t index = first; index < plan.size(); ++index) {
            auto slot = std::make_shared<Download>();
            downloads.push_back(slot);
            jobs.add([this, &feed, last_sync = state.last_sync, task = plan[index], slot] {
                slot->bars = _load_bar_batch(task.symbols, task.start);
                if (task.kind != MODE_CATCH_UP) return;
                try {
                    slot->rescaled = rescaled_symbols(task.symbols, slot->bars,
                                                      m_cache.load(task.symbols, feed, task.start), last_sync);
                } catch (const std::exception& error) {
                    throw save_failure(error);
                }
            });
        }
    };
    queue_from(0);
    try {
        // Split repairs join the plan while it runs, so its size is read on every turn.
        for (std::size_t index = 0; index < plan.size(); ++index) {
            const HistorySyncTask task = plan[index];
            jobs.take(index);
            const std::vector<std::string> rescaled = std::move(downloads[index]->rescaled);
            // A batch that downloads its symbols' whole window is their last write: once it is
            // stored, their window can be read back while the rest downloads.
            std::function<void()> settle;
            if (task.kind != MODE_CATCH_UP && task.kind != KIND_SPLIT_REPAIR)
                settle = [&window_read, symbols = task.symbols] { window_read.settled(symbols); };
            try {
                writer.submit(std::move(downloads[index]->bars), std::move(settle));
            } catch (const std::exception& error) {
                throw save_failure(error);
            }
            downloads[index].reset();
            if (!rescaled.empty()) {
                logger().info(
                    "Historical bars changed since they were cached (split or correction); downloading the full "
                    "window again for {}",
                    join(rescaled, ","));
                const std::size_t first_repair = plan.size();
                rewritten.insert(rescaled.begin(), rescaled.end());
                add_tasks(plan, rescaled, BAR_BATCH, window_text, KIND_SPLIT_REPAIR);
                queue_from(first_repair);
            }
            const std::size_t number = index + 1;
            const int percent =
                start_percent + static_cast<int>(round_half_even(static_cast<double>(number) /
                                                                 static_cast<double>(plan.size()) * percent_span));
            last_percent = std::max(last_percent, percent);
            const auto seconds = static_cast<long long>(round_half_even(m_requests.now_seconds() - started));
            report(last_percent, fmt::format("{} {}/{} \u2022 {}s elapsed\u2026", text, number, plan.size(), seconds));
            logger().log(LogLevel::Debug, fmt::format("Historical cache batch {}/{} kind={} symbols={} start={}",
                                                      number, plan.size(), task.kind, task.symbols.size(), task.start));
        }
    } catch (...) {
        m_requests.abandon_requests(true);
        jobs.finish();
        m_requests.abandon_requests(false);
        throw;
    }

    std::size_t rows_updated = 0;
    try {
        rows_updated = writer.finish();
    } catch (const std::exception& error) {
        throw save_failure(error);
    }

    BarHistory history;
    try {
        // The prune deletes only bars before the window start, the read takes only those from
        // it on (each on a connection of its own): they run at once.
        auto prune = std::async(std::launch::async, [&] { m_cache.prune_before(feed, window_text); });
        try {
            history = window_read.finish(symbols, rewritten);
        } catch (...) {
            prune.wait();
            throw;
        }
        prune.get();
    } catch (const std::exception& error) {
        throw LiveScanError("The synchronized historical market database could not be read. Details: " +
                            error_message_or_class(error));
    }

    std::size_t qualified = 0, sma200 = 0;
    for (const auto& [symbol, bars] : history) {
        if (bars.size() >= MIN_HISTORY_BARS) ++qualified;
        if (bars.size() >= SMA200_BARS) ++sma200;
    }
    const double coverage = static_cast<double>(qualified) / static_cast<double>(symbols.size());
    if (mark_complete && coverage < MIN_HISTORY_COVERAGE) {
        throw LiveScanError(fmt::format(
            "Historical market data was not complete enough to publish a dependable scan. Only {} of {} symbols had "
            "at least 30 daily bars ({}%; required {}%). The prior dashboard has been retained. Please try the scan "
            "again.",
            format_thousands(static_cast<std::int64_t>(qualified)),
            format_thousands(static_cast<std::int64_t>(symbols.size())), format_fixed(coverage * 100.0, 1),
            format_fixed(MIN_HISTORY_COVERAGE * 100.0, 0)));
    }
    if (history.empty()) {
        throw LiveScanError("Alpaca returned snapshots but no usable historical daily bars. Snapshot feed: " +
                            m_requests._feed_label() + "; historical feed requested: " + to_upper_ascii(feed) + ".");
    }
    if (mark_complete) {
        try {
            m_cache.mark_complete(feed, now, HISTORY_DAYS, std::string(HISTORY_ADJUSTMENT));
        } catch (const std::exception& error) {
            throw LiveScanError(
                "Historical data downloaded successfully, but Corvane Pro could not mark the local database complete. "
                "The scan was not published. Details: " +
                error_message_or_class(error));
        }
        try {
            m_cache.set_refused_tickers(m_requests.refused_tickers().known());
        } catch (const std::exception& error) {
            logger().warning("The refused tickers could not be kept for the next scan: {}", error.what());
        }
    }
    logger().info(
        "Historical cache synchronized snapshot_feed={} history_feed={} mode={} symbols={} qualified={} sma200={} "
        "coverage={:.1f}% stored_rows={}",
        m_requests.market_data_feed().value_or("unknown"), feed, mode, symbols.size(), qualified, sma200,
        coverage * 100.0, rows_updated);

    Json details = Json::object();
    details["historical_feed"] = feed;
    details["historical_cache_mode"] = mode;
    details["historical_foundation_days"] = HISTORY_DAYS;
    details["historical_adjustment"] = std::string(HISTORY_ADJUSTMENT);
    details["historical_cache_rows_updated"] = rows_updated;
    details["historical_symbols_qualified"] = qualified;
    details["historical_coverage_pct"] = round_to(percent_of(qualified, symbols.size()), 1);
    details["sma200_symbols_qualified"] = sma200;
    details["sma200_coverage_pct"] = round_to(percent_of(sma200, symbols.size()), 1);
    return {std::move(history), std::move(details)};
}

BarHistory HistorySynchronizer::_load_bar_pages(const std::vector<std::string>& symbols, const std::string& start) {
    const std::string feed = m_requests._historical_feed();
    const std::string joined = join(symbols, ",");
    BarHistory collected;
    std::optional<std::string> page_token;
    std::set<std::string> seen_tokens;
    const std::size_t page_limit = bar_page_limit(symbols.size(), start, m_requests.now_utc());
    for (std::size_t pages = 0;; ++pages) {
        if (pages == page_limit)
            throw LiveScanError(fmt::format(
                "Alpaca kept sending further pages of daily bars: {} pages for {} {}, the most such a batch can need. "
                "The scan was stopped to prevent an endless download.",
                page_limit, symbols.size(), symbols.size() == 1 ? "symbol" : "symbols"));
        HttpFields query = {{"symbols", joined},
                            {"timeframe", "1Day"},
                            {"start", start},
                            {"limit", std::to_string(MAX_BAR_ROWS)},
                            {"adjustment", std::string(HISTORY_ADJUSTMENT)},
                            {"feed", feed},
                            {"sort", "asc"}};
        if (page_token) query.emplace_back("page_token", *page_token);
        BarPage page = m_requests.get_bar_page(m_requests.data_base() + "/v2/stocks/bars", query);
        if (!page.odd_token_kind.empty())
            throw LiveScanError("Alpaca returned a historical pagination token that is not a text (" +
                                page.odd_token_kind + "). The scan was stopped to prevent incomplete results.");
        for (auto& [symbol, bars] : page.bars) {
            BarSeries& series = collected[symbol];
            if (series.empty())
                series = std::move(bars);
            else
                series.insert(series.end(), bars.begin(), bars.end());
        }
        const std::string& next = page.next_page_token;
        if (next.empty()) {
            refuse_unusable_bars(collected, m_requests.now_utc());
            return collected;
        }
        if (!seen_tokens.insert(next).second)
            throw LiveScanError(
                "Alpaca returned a repeated historical pagination token. The scan was stopped to prevent incomplete "
                "results.");
        page_token = next;
    }
}

BarHistory HistorySynchronizer::_load_bar_batch(const std::vector<std::string>& symbols, const std::string& start) {
    RefusedTickers& refused_tickers = m_requests.refused_tickers();
    if (symbols.size() > MIN_BATCH_SPLIT) {
        auto [rest, refused] = refused_tickers.separate(symbols);
        if (!refused.empty()) return _load_beside_refused(rest, refused, start);
    }
    std::string failure;
    try {
        BarHistory bars = _load_bar_pages(symbols, start);
        if (symbols.size() == 1) refused_tickers.answered(symbols.front());
        return bars;
    } catch (const LiveScanError& error) {
        failure = error.what();
        if (is_global_history_error(failure)) throw;
        const bool rejected = to_lower_ascii(failure).find("http 400") != std::string::npos;
        if (symbols.size() <= MIN_BATCH_SPLIT) {
            if (!rejected) throw;
            if (symbols.size() == 1) refused_tickers.refused(symbols.front());
            logger().warning("Skipping rejected history symbol {}: {}", join(symbols, ","), failure);
            return {};
        }
        if (!rejected) throw;
    }
    // One rejected ticker fails the whole request: halve until it stands alone.
    auto [merged, later] =
        on_both_halves(symbols, [&](const std::vector<std::string>& half) { return _load_bar_batch(half, start); });
    for (auto& [symbol, bars] : later) {
        BarSeries& series = merged[symbol];
        series.insert(series.end(), bars.begin(), bars.end());
    }
    return merged;
}

BarHistory HistorySynchronizer::_load_beside_refused(const std::vector<std::string>& rest,
                                                    const std::vector<std::string>& refused,
                                                    const std::string& start) {
    auto [merged, alone] = on_rest_and_each(
        rest, refused, [this, &start](const std::vector<std::string>& part) { return _load_bar_batch(part, start); });
    for (BarHistory& bars : alone)
        for (auto& [symbol, series] : bars) merged[symbol] = std::move(series);
    return std::move(merged);
}

}  // namespace corvane
