/*
 * Fills fixed sentence templates with the market's values, labels and leading names to produce the
 * document's texts. The methods are independent of one another and can run in any order, since
 * each reads only the inputs it is given. They expect sectors and scanner rows sorted with the
 * strongest first, because several of them look only at the front of those lists. Without sectors
 * or candidates they switch to neutral wording, whereas a required market value that is missing
 * raises an error.
 */
#include "corvane_pro/engine/morning_narratives.h"

#include <fmt/format.h>

#include <algorithm>

#include "corvane_pro/engine/row_reader.h"
#include "corvane_pro/utils/json_lookup.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// The lowest average timeframe score that counts as aligned; the bound is inclusive.
constexpr int ALIGNED_TIMEFRAMES = 80;
// Limits the warning about extended names to the front of the sorted scan, so that a low-ranked
// row does not appear in it.
constexpr std::size_t WATCHED_ROWS = 5;
constexpr std::size_t TOP_ROWS = 3;

// Labels are stored capitalised for display; in the middle of a sentence "Risk-On" has to read
// "risk-on".
std::string lowered(const std::string& label) { return to_lower_ascii(label); }

std::string market_value(const NarrativeInputs& in, const char* key) {
    return value_as_text(required_member(in.market, key, "market"));
}

// Two leaders read as "A and B" and a single one stands alone. The fallback differs by sentence,
// so the caller supplies it.
std::string groups_or(const NarrativeInputs& in, const char* fallback) {
    return in.leaders.empty() ? std::string(fallback) : join(in.leaders, " and ");
}

// An absent flag counts as false, so rows without it are neither ready nor extended.
bool flag(const Json& row, const char* key) {
    const Json* value = optional_member(row, key);
    return value != nullptr && flag_of(*value);
}

bool is_breakout_ready(const Json& row) { return flag(row, "breakout_ready"); }
bool is_extended(const Json& row) { return flag(row, "extended"); }

std::string symbol_of(const Json& row) { return value_as_text(required_member(row, "symbol", "scanner row")); }

}  // namespace

// Averages three timeframe scores into one whole number. A row whose timeframes are absent, null
// or empty uses its trend score instead, or 50 if that is missing too.
int timeframe_alignment_score(const Json& row) {
    const Json* timeframes = optional_member(row, "timeframes");
    if (timeframes == nullptr || timeframes->is_null() || timeframes->empty()) {
        const Json* trend = optional_member(row, "trend_score");
        return static_cast<int>(trend == nullptr ? 50 : integer_of(*trend, "trend_score"));
    }
    // An empty list was already treated as absent above, so this rejects only values with content
    // of the wrong kind.
    if (!timeframes->is_object()) throw std::invalid_argument("timeframes must be an object");
    double sum = 0.0;
    for (const char* key : {"daily", "four_hour", "one_hour"}) {
        const Json* value = optional_member(*timeframes, key);
        // A missing timeframe counts as a neutral 50 and still takes its third of the average.
        // Scores of 90 and 80 with the third missing give 220 / 3, rounded to 73, which is below
        // the alignment bound.
        sum += static_cast<double>(value == nullptr ? 50 : integer_of(*value, key));
    }
    return static_cast<int>(round_half_even(sum / 3.0));
}

std::string MorningNarratives::executive_summary(const NarrativeInputs& in) {
    // Uses the same bound of 75 at which the confidence label becomes "High", so the two should be
    // changed together.
    const char* posture = in.confidence >= 75 ? "disciplined offense" : "selective participation";
    return fmt::format(
        "The {} is in a {} regime, supported by leadership from {}. Institutional participation remains "
        "meaningful and breadth is {}. Today's conditions favor {}, with price, volume, and timeframe "
        "confirmation required before entry.",
        market_value(in, "name"), lowered(in.regime), groups_or(in, "leading groups"), lowered(in.breadth_state),
        posture);
}

// The higher bound is tested first. Each branch quotes a different state: volatility from 80
// upwards, breadth from 65 to 79, and neither below that.
std::string MorningNarratives::market_character(const NarrativeInputs& in) {
    if (in.pulse >= 80)
        return fmt::format(
            "Broad participation, healthy trend structure, and {} volatility support continuation setups.",
            lowered(in.volatility_state));
    if (in.pulse >= 65)
        return fmt::format("Constructive participation with {} breadth supports selective breakout trading.",
                           lowered(in.breadth_state));
    return "Mixed participation with uneven leadership. Quality and risk control matter more than activity.";
}

std::string MorningNarratives::todays_theme(const NarrativeInputs& in) {
    // Extended rows are left out here, so this number can be lower than the breakout-ready count
    // in `why_today`, which includes them.
    const auto actionable = std::count_if(in.scanner.begin(), in.scanner.end(),
                                          [](const Json& row) { return is_breakout_ready(row) && !is_extended(row); });
    // Without sectors the fallback already names the leadership, so it is not said twice.
    const std::string leadership = in.leaders.empty() ? "Selective leadership" : in.leaders.front() + " leadership";
    return fmt::format("{} in a {} tape; {} actionable setups favor patience and confirmation.", leadership,
                       lowered(in.regime), actionable);
}

// Returns five lines in a fixed order. The sector line has a substitute text, so the number of
// lines does not depend on the payload.
std::vector<std::string> MorningNarratives::why_today(const NarrativeInputs& in) {
    std::vector<std::string> lines;
    lines.push_back(fmt::format("Market breadth stands at {}%", market_value(in, "breadth_pct")));
    lines.push_back(
        fmt::format("Institutional participation scores {}", market_value(in, "institutional_participation_score")));
    lines.push_back(fmt::format("Up-volume represents {}% of activity", market_value(in, "up_volume_pct")));
    if (in.sectors.empty()) {
        lines.emplace_back("Sector leadership remains mixed");
    } else {
        // The strongest sector must carry both members here. Its strength is printed as the
        // payload gives it, while the leader table shows the truncated number.
        const Json& first = in.sectors.front();
        lines.push_back(fmt::format("{} leads with relative strength of {}",
                                    value_as_text(required_member(first, "name", "sector")),
                                    value_as_text(required_member(first, "relative_strength", "sector"))));
    }
    const auto ready = std::count_if(in.scanner.begin(), in.scanner.end(), is_breakout_ready);
    // The two counts are separate, so a row can be in both, in one or in neither.
    const auto aligned = std::count_if(in.scanner.begin(), in.scanner.end(), [](const Json& row) {
        return timeframe_alignment_score(row) >= ALIGNED_TIMEFRAMES;
    });
    lines.push_back(fmt::format("{} monitored names are breakout-ready; {} have aligned timeframes", ready, aligned));
    return lines;
}

std::string MorningNarratives::daily_principle() { return DAILY_PRINCIPLE; }

std::vector<MissionItem> MorningNarratives::mission(const NarrativeInputs& in) {
    // Calm covers volatility below 22. Normal risk also needs confidence of at least 75; if either
    // condition fails, the advice is to reduce size.
    const bool calm = in.volatility_state == "Low" || in.volatility_state == "Moderate";
    return {
        {"PRIMARY FOCUS", in.regime == "Risk-Off" ? "Defend capital and demand exceptional setups."
                                                  : "Trade confirmed leaders with relative strength."},
        {"CONFIRMATION", "Require price, volume, and timeframe agreement before entry."},
        {"RISK DISCIPLINE", in.confidence >= 75 && calm ? "Use normal risk only on fully confirmed entries."
                                                        : "Reduce size and avoid marginal breakouts."},
        {"MINDSET", "Patience is your edge today."},
    };
}

// Names the leading sector and warns about extended rows among the first five of the scan. With
// none of them extended, the text turns to confirmation and breadth instead.
std::string MorningNarratives::one_thing_to_watch(const NarrativeInputs& in) {
    const std::string leader = in.leaders.empty() ? "Market leadership" : in.leaders.front();
    std::vector<std::string> extended;
    for (std::size_t i = 0; i < in.scanner.size() && i < WATCHED_ROWS; ++i)
        if (is_extended(in.scanner[i])) extended.push_back(symbol_of(in.scanner[i]));
    // A symbol is read only for extended rows, so a row that is not extended needs none for this
    // text.
    if (extended.empty())
        return fmt::format("{} is leading. Watch for confirmation and continued breadth expansion.", leader);
    return fmt::format(
        "{} remains strong, but {} is extended. Watch whether leadership broadens without requiring late entries.",
        leader, join(extended, ", "));
}

// Lists the first three rows in scanner order, which sorts by unrounded score. The `opportunities`
// list breaks ties on whole scores by readiness, so its order can differ from the one named here.
std::string MorningNarratives::executive_insight(const NarrativeInputs& in) {
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < in.scanner.size() && i < TOP_ROWS; ++i) symbols.push_back(symbol_of(in.scanner[i]));
    return fmt::format(
        "Opportunity quality is strongest in {}, with {} ranking highest by VornScore. A {} regime, Verire Vivev of "
        "{}, "
        "and Rizuzer Uzavazediz of {} support participation, but entries should still combine relative strength, "
        "volume confirmation, timeframe alignment, and controlled risk.",
        groups_or(in, "the strongest groups"),
        symbols.empty() ? std::string("no current candidates") : join(symbols, ", "), in.regime, in.pulse,
        in.confidence);
}

}  // namespace corvane
