// The simulated market as the services present it: split-adjusted or raw daily bars on real
// trading days, snapshots of the session date per feed (at the close, or at a moment while it
// trades, when the day's bar is still forming), company news and quotes. Every value is a
// deterministic function of the seed, the asset count, the session date and that moment.
// Immutable after construction apart from internal caches; any thread may read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_model.h"
#include "sim_universe.h"
#include "trading_calendar.h"

namespace corvane::market_sim {

enum class Feed { Sip, DelayedSip, Iex };
std::optional<Feed> feed_from_text(std::string_view text);  // "sip", "delayed_sip", "iex"
const char* feed_text(Feed feed);

enum class Adjustment { Raw, Split };

struct DailyRow {
    Day day;
    double open = 0, high = 0, low = 0, close = 0;
    std::int64_t volume = 0;
    std::int64_t trades = 0;
    double vwap = 0;
    bool operator==(const DailyRow&) const = default;
};

struct TradePrint {
    Instant time;
    double price = 0;
    std::int64_t size = 0;
    std::string exchange_code;  // one-letter venue code
    std::uint64_t id = 0;
};

struct MinuteRow {
    Instant time;
    double open = 0, high = 0, low = 0, close = 0;
    std::int64_t volume = 0;
    std::int64_t trades = 0;
    double vwap = 0;
};

struct SymbolSnapshot {
    TradePrint latest_trade;
    MinuteRow minute_bar;
    DailyRow daily_bar;
    std::optional<DailyRow> previous_daily_bar;
};

struct NewsStory {
    std::uint64_t id = 0;
    std::string headline;
    std::string author;
    std::string source;   // may be empty
    std::string summary;  // may be empty
    Instant created_at;
    Instant updated_at;
    bool has_url = true;      // some stories link nowhere; the row then has no "url"
    bool has_images = false;  // a thumb, a small and a large picture
    std::string symbol;
};

class MarketModel final {
public:
    // The first session the simulator knows; histories start here or at a later listing.
    static Day epoch();

    // `requested_date` is moved back to the latest trading day on or before it. Throws
    // std::invalid_argument for a date before the epoch or an asset count out of range.
    MarketModel(const ListingSettings& listing, Day requested_date);
    MarketModel(std::uint64_t seed, int asset_count, Day requested_date, int rejected_count);

    const SimUniverse& universe() const { return m_universe; }
    const PriceModel& prices() const { return *m_prices; }
    Day session_date() const { return m_sessions.back(); }
    const std::vector<Day>& sessions() const { return m_sessions; }
    // Index of the first session on or after the day (sessions().size() when there is none).
    int session_index(Day day) const;
    Instant bar_time(Day day) const;  // a daily bar's time: midnight in New York
    const std::string& bar_time_text(const DailyRow& row) const;  // bar_time as the service writes it
    Instant session_open(Day day) const;                          // 9:30 in New York
    Instant session_close(Day day) const;                         // 16:00 in New York, 13:00 on an early close

    // Bars whose time lies in start..end, oldest first. With `as_of` before the session date's
    // close, that day's bar is the one forming at that moment.
    std::vector<DailyRow> daily_bars(const SimAsset& asset, Adjustment adjustment, Feed feed, Instant start,
                                     Instant end, std::optional<Instant> as_of = std::nullopt) const;
    // The state at `as_of` on the session date (its close, or the moment the session trades).
    SymbolSnapshot snapshot(const SimAsset& asset, Feed feed, std::optional<Instant> as_of = std::nullopt) const;
    // Stories about the asset, most recently updated first (the order the news service sorts by).
    std::vector<NewsStory> news(const SimAsset& asset) const;
    // The company name without the listing's class text, as headlines write it.
    static std::string short_name(const SimAsset& asset);

private:
    DailyRow present(const SimAsset& asset, const EconomicBar& bar, Adjustment adjustment, Feed feed) const;
    // The session date's bar as it stands at `as_of`, before the close.
    DailyRow forming(const SimAsset& asset, const DailyRow& final_row, Instant as_of) const;
    bool is_forming(std::optional<Instant> as_of) const;

    SimUniverse m_universe;
    std::vector<Day> m_sessions;
    std::vector<std::string> m_bar_time_texts;  // per session
    std::unique_ptr<PriceModel> m_prices;
};

}  // namespace corvane::market_sim
