/*
 * Keeps the constant table of result fields and answers look-ups over it by position, so an index
 * returned here is valid for the vector that screener_fields returns. Names typed by a user go
 * through folded and then a hash index that is built once from the table; exact keys are found by
 * a plain scan instead. A name that the index does not know can be passed to nearest_field_name,
 * which compares it with the indexed keys and aliases by edit distance. The order of the table
 * carries meaning: the default columns are taken from its front, and earlier entries win when
 * names or distances tie.
 */
#include "corvane_pro/engine/screener_fields.h"

#include <algorithm>
#include <unordered_map>

#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

using K = ScreenerFieldKind;
using S = ScreenerFieldSource;

// Order: the default display columns, the screener figures, then the other scalar row fields.
const std::vector<ScreenerField> FIELDS = {
    {"symbol", "Symbol", "sym ticker", "The stock's ticker symbol.", K::Text, S::Row},
    {"price", "Price", "px last", "The scanned price in US dollars (latest trade, minute bar or daily close, whichever is newest).", K::Number, S::Row},
    {"exchange", "Exchange", "exch", "The exchange the stock is listed on.", K::Text, S::Row},
    {CHART_FIELD_KEY, "Chart", "", "A link to the symbol's chart on TradingView.", K::Text, S::Chart},
    {"vorn_score", "Vorn Score", "vorn vs score", "VornScore\u2122: the overall setup score, 0 to 100.", K::Number, S::Row},
    {"relative_strength", "Relative Strength", "rs", "Relative strength score of the symbol, 0 to 100.", K::Number, S::Row},
    {"volume_score", "Volume Score", "vols", "Volume score of the symbol, 0 to 100.", K::Number, S::Row},
    {"trend_score", "Trend Score", "trend", "Trend score of the symbol, 0 to 100.", K::Number, S::Row},
    {"setup_quality", "Setup Quality", "setup sq", "Setup quality, 0 to 100.", K::Number, S::Row},
    {"breakout_ready", "Breakout Ready", "breakout br", "Whether the setup is ready to break out.", K::Flag, S::Row},
    {"extended", "Extended", "ext", "Whether the price is extended from its averages.", K::Flag, S::Row},
    {"institutional_accumulation", "Institutional Accumulation", "accum", "Whether volume shows institutional accumulation.", K::Flag, S::Row},
    {"entry_status", "Entry Status", "entry", "Ready, Watch or Wait.", K::Text, S::Row},
    {"institutional_activity_label", "Institutional Activity", "activity inst", "The institutional activity reading (for example Strong Accumulation).", K::Text, S::Row},
    {"data_feed_label", "Market Data Feed", "feed", "The market-data feed the price came from.", K::Text, S::Row},
    {"price_as_of", "Price As Of", "asof", "When the provider stamped the price, on New York's clock.", K::Text, S::Row},
    {"price_status", "Price Status", "status", "Whether the price is as reported or stale.", K::Text, S::Row},

    {"company_name", "Company", "name company", "The company name from the brokerage's asset list.", K::Text, S::Figure},
    {"sector", "Sector", "sec", "The sector the market snapshot places the company in, from its name.", K::Text, S::Figure},
    {"change_pct", "Change %", "change chg chg%", "Change on the day: today's close \u00f7 the previous close \u2212 1, in percent (both from the snapshot's daily bars).", K::Number, S::Figure},
    {"gap_pct", "Gap %", "gap", "Opening gap: today's open \u00f7 the previous close \u2212 1, in percent (both from the snapshot's daily bars).", K::Number, S::Figure},
    {"volume", "Volume", "vol", "Today's volume, from the snapshot's daily bar.", K::Number, S::Figure},
    {"avg_volume_20", "Avg Volume 20", "avgvol avgvol20 avol", "Mean daily volume of the 20 sessions before today, from the cached bars.", K::Number, S::Figure},
    {"avg_volume_50", "Avg Volume 50", "avgvol50 avol50", "Mean daily volume of the 50 sessions before today, from the cached bars.", K::Number, S::Figure},
    {"relative_volume", "Rel Volume", "rvol relvol", "Relative volume: today's volume \u00f7 the 20-session average volume, both from the same feed (empty when the feeds differ).", K::Number, S::Figure},
    {"from_52w_high_pct", "From 52W High %", "high52 offhigh 52wh", "Distance from the 52-week high: price \u00f7 the highest high of the last 252 sessions \u2212 1, in percent (0 or below).", K::Number, S::Figure},
    {"from_52w_low_pct", "From 52W Low %", "low52 offlow 52wl", "Distance from the 52-week low: price \u00f7 the lowest low of the last 252 sessions \u2212 1, in percent (0 or above).", K::Number, S::Figure},
    {"atr_pct", "ATR %", "atr", "Average true range of the last 14 sessions \u00f7 price, in percent. True range: the largest of high \u2212 low, |high \u2212 previous close|, |low \u2212 previous close|.", K::Number, S::Figure},
    {"from_sma20_pct", "From SMA20 %", "dsma20 sma20%", "Distance from the 20-session average: price \u00f7 the mean of the last 20 closes \u2212 1, in percent.", K::Number, S::Figure},
    {"from_sma50_pct", "From SMA50 %", "dsma50 sma50%", "Distance from the 50-session average: price \u00f7 the mean of the last 50 closes \u2212 1, in percent.", K::Number, S::Figure},
    {"from_sma200_pct", "From SMA200 %", "dsma200 sma200%", "Distance from the 200-session average: price \u00f7 the mean of the last 200 closes \u2212 1, in percent.", K::Number, S::Figure},

    {"return_20_session_pct", "Return 20 %", "ret20 r20", "Return over the last 20 sessions, in percent.", K::Number, S::Row},
    {"return_60_session_pct", "Return 60 %", "ret60 r60", "Return over the last 60 sessions, in percent.", K::Number, S::Row},
    {"opportunity_tier", "Tier", "tier", "Opportunity tier (Elite, A+, A, B, C or Watch).", K::Text, S::Row},
    {"trade_readiness", "Trade Readiness", "readiness ready%", "Trade readiness, 0 to 100.", K::Number, S::Row},
    {"risk_score", "Risk Score", "", "Risk score, 0 to 100 (higher is riskier).", K::Number, S::Row},
    {"risk_level", "Risk Level", "", "Risk level (Low, Moderate, High).", K::Text, S::Row},
    {"decision_confidence", "Decision Confidence", "conf", "Confidence of the decision engine, 0 to 100.", K::Number, S::Row},
    {"breakout_probability", "Breakout Probability", "bprob", "Probability of a breakout, 0 to 100.", K::Number, S::Row},
    {"breakout_confidence", "Breakout Confidence", "bconf", "Confidence of the breakout probability, 0 to 100.", K::Number, S::Row},
    {"breakout_probability_label", "Breakout Probability Label", "bprobl", "The breakout probability in words.", K::Text, S::Row},
    {"breakout_trigger_status", "Breakout Trigger", "trigger", "Status of the breakout trigger.", K::Text, S::Row},
    {"expansion_probability", "Expansion Probability", "eprob", "Probability of a volatility expansion, 0 to 100.", K::Number, S::Row},
    {"data_feed", "Data Feed", "", "The market-data feed's key (sip, delayed_sip, iex).", K::Text, S::Row},
    {"price_stale", "Price Stale", "stale", "Whether the price is older than the feed allows.", K::Flag, S::Row},
    {"history_sessions", "History Sessions", "sessions", "Cached daily sessions the symbol was scored on.", K::Number, S::Row},
    {"sma20", "SMA 20", "", "Mean of the last 20 closes.", K::Number, S::Row},
    {"sma50", "SMA 50", "", "Mean of the last 50 closes.", K::Number, S::Row},
    {"sma200", "SMA 200", "", "Mean of the last 200 closes (empty with fewer sessions).", K::Number, S::Row},
    {"sma200_available", "SMA200 Available", "", "Whether 200 sessions were available for the SMA 200.", K::Flag, S::Row},
    {"sma200_trend_adjustment", "SMA200 Trend Adjustment", "", "Points the long-term trend added to or took from the trend score.", K::Number, S::Row},
    {"long_term_trend", "Long-Term Trend", "ltt", "The long-term trend against the SMA 200.", K::Text, S::Row},
    {"trend_alignment", "Trend Alignment", "alignment", "How the daily and shorter timeframes agree.", K::Text, S::Row},
    {"multi_timeframe_score", "Multi-Timeframe Score", "mtf", "Multi-timeframe score, 0 to 100.", K::Number, S::Row},
    {"multi_timeframe_confidence", "Multi-Timeframe Confidence", "mtfconf", "Confidence of the multi-timeframe score, 0 to 100.", K::Number, S::Row},
    {"relative_strength_score", "Relative Strength Score", "rss", "Relative strength engine score, 0 to 100.", K::Number, S::Row},
    {"relative_strength_label", "Relative Strength Label", "rsl", "The relative strength reading in words.", K::Text, S::Row},
    {"relative_strength_intelligence_score", "RS Intelligence Score", "rsi", "Relative-strength intelligence score, 0 to 100.", K::Number, S::Row},
    {"relative_strength_intelligence_classification", "RS Classification", "rsclass", "Relative-strength intelligence classification.", K::Text, S::Row},
    {"relative_strength_intelligence_confidence", "RS Confidence", "rsconf", "Relative-strength intelligence confidence, 0 to 100.", K::Number, S::Row},
    {"relative_strength_intelligence_confidence_label", "RS Confidence Label", "", "Relative-strength intelligence confidence in words.", K::Text, S::Row},
    {"relative_strength_intelligence_lifecycle", "RS Lifecycle", "lifecycle", "Lifecycle state of the relative-strength setup.", K::Text, S::Row},
    {"relative_strength_intelligence_summary", "RS Summary", "", "Relative-strength intelligence summary.", K::Text, S::Row},
    {"relative_strength_intelligence_primary_risk", "RS Primary Risk", "", "The main risk to the relative-strength thesis.", K::Text, S::Row},
    {"relative_strength_intelligence_confirmation", "RS Confirmation", "", "What would confirm the relative-strength thesis.", K::Text, S::Row},
    {"relative_strength_intelligence_invalidation", "RS Invalidation", "", "What would invalidate the relative-strength thesis.", K::Text, S::Row},
    {"volume_intelligence_score", "Volume Intelligence Score", "volint", "Volume intelligence score, 0 to 100.", K::Number, S::Row},
    {"volume_intelligence_label", "Volume Intelligence", "volintl", "The volume intelligence reading in words.", K::Text, S::Row},
    {"consolidation_score", "Consolidation Score", "consol", "Consolidation score, 0 to 100.", K::Number, S::Row},
    {"consolidation_label", "Consolidation", "consoll", "The consolidation reading in words.", K::Text, S::Row},
    {"institutional_activity_score", "Institutional Activity Score", "ias", "Institutional activity score, 0 to 100.", K::Number, S::Row},
    {"institutional_activity_confidence", "Institutional Activity Confidence", "iaconf", "Confidence of the institutional activity reading, 0 to 100.", K::Number, S::Row},
    {"distribution_risk", "Distribution Risk", "dist", "Risk of institutional distribution, 0 to 100.", K::Number, S::Row},
    {"volatility_expansion_score", "Volatility Expansion Score", "vex", "Volatility expansion score, 0 to 100.", K::Number, S::Row},
    {"volatility_expansion_confidence", "Volatility Expansion Confidence", "vexconf", "Confidence of the volatility expansion score, 0 to 100.", K::Number, S::Row},
    {"volatility_expansion_label", "Volatility Expansion", "vexl", "The volatility expansion reading in words.", K::Text, S::Row},
    {"sprint3_phase_one_score", "Phase One Score", "p1", "Combined score of the first analytics phase, 0 to 100.", K::Number, S::Row},
    {"sprint3_phase_two_score", "Phase Two Score", "p2", "Combined score of the second analytics phase, 0 to 100.", K::Number, S::Row},
    {"risk", "Risk", "", "The main risk in words.", K::Text, S::Row},
    {"traders_verdict", "Trader's Verdict", "verdict", "The written verdict on the setup.", K::Text, S::Row},
    {"vorn_score_source", "Score Source", "", "Which engine produced the stored score.", K::Text, S::Row},
    {"rank", "Rank", "", "Position in a Corvane List scan (1 is the highest VornScore).", K::Number, S::Row},
    {"scan_change", "Change Since Last Scan", "changed", "What changed since the previous scan of the market: entered or left Ready or the top tiers, tier moves, VornScore moves of 10 points or more.", K::Text, S::Row},
};

// Lower case without blanks, "_" and "-", so "Vorn Score", "vorn_score" and "vornscore" meet.
std::string folded(std::string_view name) {
    // Both sides of a name comparison must pass through here, the stored names and the typed one,
    // or they cannot meet. Other signs are kept, and "%" matters: "sma20%" is an alias of
    // from_sma20_pct, while "sma20" is the key of a different field. A name made up only of
    // blanks, underscores and hyphens comes out empty.
    std::string out;
    out.reserve(name.size());
    for (const char c : to_lower_ascii(name))
        if (c != ' ' && c != '_' && c != '-') out += c;
    return out;
}

// The two members serve different look-ups. The map takes folded names to positions in FIELDS for
// exact matches, and the vector keeps the names as written, so that a suggestion can be shown with
// its underscores ("vorn_score", not "vornscore").
struct NameIndex {
    std::unordered_map<std::string, std::size_t> by_name;
    std::vector<std::pair<std::string, std::size_t>> names;  // keys and aliases, in list order
};

// Built on the first call and then shared. The initialisation of a local static runs once even
// when several threads arrive together, and afterwards the index is only read, so callers need no
// lock. The stored positions stay right because FIELDS is constant.
const NameIndex& name_index() {
    static const NameIndex index = [] {
        NameIndex built;
        // The suggest argument separates names that can be offered for a misspelling (keys and
        // aliases) from those that are only recognised when typed correctly (labels).
        auto add = [&built](std::string_view name, std::size_t field, bool suggest) {
            // Several fields have an empty alias text, as the chart column does. Whatever split
            // makes of it, no empty name enters the index, so input that folds to nothing matches
            // no field.
            if (name.empty()) return;
            // On a duplicate, emplace leaves the existing entry alone, so the first field to claim
            // a folded name keeps it. A new alias that folds to a name claimed earlier is
            // therefore ignored without any error. Plain assignment would turn this round and let
            // the last one win.
            built.by_name.emplace(folded(name), field);
            if (suggest) built.names.emplace_back(std::string(name), field);
        };
        // All keys and aliases go in before the first label, hence two loops. With a single loop,
        // the label of an early field could take a name that is the key or alias of a later one.
        for (std::size_t i = 0; i < FIELDS.size(); ++i) {
            add(FIELDS[i].key, i, true);
            // The key is added before the aliases of the same field, so at equal distance
            // nearest_field_name offers the key.
            for (const std::string& alias : split(FIELDS[i].aliases, ' ')) add(alias, i, true);
        }
        for (std::size_t i = 0; i < FIELDS.size(); ++i) add(FIELDS[i].label, i, false);  // keys and aliases win
        return built;
    }();
    return index;
}

// Levenshtein distance: the fewest single-character insertions, deletions and replacements that
// turn a into b. One row of the usual table is enough, because each cell needs only its left,
// upper and upper-left neighbours. Swapped neighbours cost two edits, so "prcie" is 2 away from
// "price". Characters are compared as they are; the caller folds both names first.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    // Before the first character of a is read, reaching the first j characters of b takes j
    // insertions. The row has one cell more than b has characters, so an empty b works too and
    // gives the length of a.
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the upper-left neighbour, which would otherwise be lost: the cell to the left has
        // already been overwritten for the current i.
        std::size_t diagonal = row[0];
        // Turning the first i characters of a into an empty text takes i deletions.
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // Saved before the cell is overwritten, since it is the upper-left neighbour of the
            // next column.
            const std::size_t above = row[j];
            // The three candidates are a deletion, an insertion, and a match or replacement. For
            // "ab" against "b" the row starts as 0, 1; after "a" it is 1, 1, and after "b" it is
            // 2, 1, because the match takes the diagonal 1 at no cost. The result is 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

const std::vector<ScreenerField>& screener_fields() { return FIELDS; }

// Takes text as typed, so "Vorn Score", "VORN_SCORE" and the alias "vs" all give the same
// position. There is no approximate matching here: an unknown name gives nothing, and a caller
// that wants a suggestion asks nearest_field_name separately.
std::optional<std::size_t> find_screener_field(std::string_view name) {
    const auto& index = name_index().by_name;
    const auto found = index.find(folded(name));
    if (found == index.end()) return std::nullopt;
    return found->second;
}

// Compares without folding, so "price" is found while "Price" and the alias "px" are not. Use it
// for keys that come from code or stored settings, where an alias must not be taken for a key.
std::optional<std::size_t> screener_field_index(std::string_view key) {
    for (std::size_t i = 0; i < FIELDS.size(); ++i)
        if (FIELDS[i].key == key) return i;
    return std::nullopt;
}

// The keys are copied into strings once, and each call returns the same vector.
const std::vector<std::string>& default_display_columns() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> built;
        // The count is tied to the order of FIELDS: entries 0 to 16 run from symbol to
        // price_status, and company_name at 16 + 1 is the first one left out. Inserting a field
        // into that front block without raising the count drops price_status from the defaults,
        // and removing one pulls company_name in.
        for (std::size_t i = 0; i < 17; ++i) built.emplace_back(FIELDS[i].key);
        return built;
    }();
    return keys;
}

// Tries every key and alias, so the cost grows with the table; it suits an error message rather
// than a look-up made for each row. Labels are not offered, although find_screener_field accepts
// them.
std::optional<std::string> nearest_field_name(std::string_view name) {
    const std::string wanted = folded(name);
    if (wanted.empty()) return std::nullopt;
    // The start value is one more than the distance allowed, because the loop accepts only smaller
    // ones. The length counted is that of the folded name, so separators do not make a short name
    // long. The five letters of "prcie" start at 3, and "price" at distance 2 is accepted; a
    // four-letter name starts at 2 and needs a candidate one edit away.
    std::optional<std::string> best;
    // One edit for short names, two for longer ones; anything further is no suggestion.
    std::size_t best_distance = wanted.size() <= 4 ? 2 : 3;
    for (const auto& [candidate, field] : name_index().names) {
        // The candidate is folded for the comparison only; best receives it as written in the
        // table.
        const std::size_t distance = edit_distance(wanted, folded(candidate));
        // Strictly smaller, so among equally close names the first in table order stays, and the
        // limit tightens with each better match.
        if (distance < best_distance) {
            best_distance = distance;
            best = candidate;
        }
    }
    return best;
}

}  // namespace corvane
