// Daily-bar pagination as the market-data service does it: rows ordered by symbol, then by
// time, cut into pages of at most `limit` rows, each page naming where the next one starts
// in an opaque token. Pure functions over the model; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "market_model.h"

namespace corvane::market_sim {

inline constexpr int MAX_BARS_LIMIT = 10000;
inline constexpr int DEFAULT_BARS_LIMIT = 1000;

struct PagePosition {
    std::string symbol;
    Day day;
    bool operator==(const PagePosition&) const = default;
};

std::string encode_page_token(const PagePosition& position);
std::optional<PagePosition> decode_page_token(std::string_view token);

struct BarsQuery {
    std::vector<std::string> symbols;
    Adjustment adjustment = Adjustment::Raw;
    Feed feed = Feed::Sip;
    Instant start;
    Instant end = Instant::max();
    int limit = DEFAULT_BARS_LIMIT;
    bool descending = false;
    std::optional<PagePosition> from;  // the decoded page token
    std::optional<Instant> as_of;      // the moment the session date's bar stands at (none: final)
};

struct BarsPage {
    std::vector<std::pair<std::string, std::vector<DailyRow>>> bars;  // symbols in ascending order
    std::optional<PagePosition> next;
};

// Unknown symbols are left out. Throws std::invalid_argument when `from` names a symbol that
// is not among the query's.
BarsPage bars_page(const MarketModel& model, const BarsQuery& query);

}  // namespace corvane::market_sim
