/*
 * Compares two scan payloads symbol by symbol and words the differences for people. Both payloads
 * are first reduced to a map of RowFacts per symbol; compare_scans walks the union of the symbols,
 * and the add_ helpers append a ScanChange for each difference, with a null RowFacts standing for
 * a symbol absent from that scan. The sorted list then feeds the counts, the status text and
 * changes_payload, which must be given the same two payloads the list was made from. The maps hold
 * pointers into the payloads, so a payload must outlive its map.
 */
#include "corvane_pro/services/scan_changes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <utility>

#include <QDateTime>
#include <QTimeZone>
#include <fmt/format.h>

#include "corvane_pro/utils/datetime_format.h"

namespace corvane {

namespace {

// Both directions of the text conversion search this table, so a new kind needs a row here, and
// the texts must stay distinct for scan_change_kind_from_text to find the right kind.
constexpr std::array<std::pair<ScanChangeKind, std::string_view>, 9> KIND_TEXTS{{
    {ScanChangeKind::ENTERED_READY, "Entered Ready"},
    {ScanChangeKind::LEFT_READY, "Left Ready"},
    {ScanChangeKind::ENTERED_TOP_TIER, "Entered Top Tiers"},
    {ScanChangeKind::LEFT_TOP_TIER, "Left Top Tiers"},
    {ScanChangeKind::TIER_UPGRADE, "Tier Upgrade"},
    {ScanChangeKind::TIER_DOWNGRADE, "Tier Downgrade"},
    {ScanChangeKind::SCORE_UP, "VornScore Up"},
    {ScanChangeKind::SCORE_DOWN, "VornScore Down"},
    {ScanChangeKind::NEW_52_WEEK_HIGH, "New 52-Week High"},
}};

// Highest first; a tier not in the list has no rank and takes part in no tier comparison.
constexpr std::array<std::string_view, 6> TIERS_BY_RANK{"Watch", "C", "B", "A", "A+", "Elite"};
// An index into TIERS_BY_RANK, where a larger index is a better tier: 3 is "A", so A, A+ and Elite
// are top tiers while B, at 2, is not. Inserting a tier before "A" means moving this number.
constexpr int LOWEST_TOP_TIER_RANK = 3;

std::optional<int> tier_rank(const std::string& tier) {
    for (std::size_t i = 0; i < TIERS_BY_RANK.size(); ++i)
        if (TIERS_BY_RANK[i] == tier) return static_cast<int>(i);
    return std::nullopt;
}

bool is_top_tier(const std::string& tier) {
    const std::optional<int> rank = tier_rank(tier);
    return rank && *rank >= LOWEST_TOP_TIER_RANK;
}

struct RowFacts {
    const Json* row = nullptr;
    bool ready = false;
    std::string tier;
    std::optional<int> score;
};

std::string text_of(const Json& row, const char* key) {
    const auto found = row.find(key);
    return found != row.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Scores are compared as whole points: 71.5 becomes 72, as lround takes halves away from zero.
// Moves are therefore measured after rounding, so 71.6 to 81.5 counts as 72 to 82, a move of 10.
std::optional<int> score_of(const Json& row) {
    const auto found = row.find("vorn_score");
    if (found == row.end() || !found->is_number()) return std::nullopt;
    const double value = found->get<double>();
    // Json built in memory can hold NaN or infinity, for which lround has no defined result.
    if (!std::isfinite(value)) return std::nullopt;
    return static_cast<int>(std::lround(value));
}

// Returns a reference, not a copy, because facts_by_symbol keeps the addresses of the rows; the
// empty array is static so that the reference stays valid. A payload of the wrong shape reads as a
// scan without rows.
const Json& rows_of(const Json& payload) {
    static const Json none = Json::array();
    if (!payload.is_object()) return none;
    const auto found = payload.find("scanner_results");
    return found != payload.end() && found->is_array() ? *found : none;
}

std::map<std::string, RowFacts> facts_by_symbol(const Json& payload) {
    std::map<std::string, RowFacts> facts;
    for (const Json& row : rows_of(payload)) {
        if (!row.is_object()) continue;
        const std::string symbol = text_of(row, "symbol");
        // The first row of a repeated symbol wins; a later one is dropped even if its tier or
        // score differs.
        if (symbol.empty() || facts.count(symbol) != 0) continue;
        facts[symbol] = {&row, text_of(row, "entry_status") == "Ready", text_of(row, "opportunity_tier"), score_of(row)};
    }
    return facts;
}

// A null side leaves its score and tier empty, and that is how left_the_scan, new_to_the_scan and
// describe later recognise a symbol missing from one scan.
ScanChange change_of(ScanChangeKind kind, const std::string& symbol, const RowFacts* before, const RowFacts* now) {
    ScanChange change;
    change.kind = kind;
    change.symbol = symbol;
    if (now != nullptr) {
        change.vorn_score = now->score;
        change.tier = now->tier;
    }
    if (before != nullptr) {
        change.previous_vorn_score = before->score;
        change.previous_tier = before->tier;
    }
    return change;
}

// Gives at most one change per symbol. Crossing the top-tier line is tested first and ends the
// matter: B to A+ is ENTERED_TOP_TIER without a TIER_UPGRADE beside it, while C to B or A to Elite
// is a TIER_UPGRADE.
void add_tier_changes(std::vector<ScanChange>& out, const std::string& symbol, const RowFacts* before,
                      const RowFacts* now) {
    const bool top_before = before != nullptr && is_top_tier(before->tier);
    const bool top_now = now != nullptr && is_top_tier(now->tier);
    if (top_now && !top_before) return out.push_back(change_of(ScanChangeKind::ENTERED_TOP_TIER, symbol, before, now));
    if (top_before && !top_now) return out.push_back(change_of(ScanChangeKind::LEFT_TOP_TIER, symbol, before, now));
    if (before == nullptr || now == nullptr) return;
    const std::optional<int> rank_before = tier_rank(before->tier);
    const std::optional<int> rank_now = tier_rank(now->tier);
    // An empty or unlisted tier has no rank, so going from no tier to B is not called an upgrade.
    if (!rank_before || !rank_now || *rank_before == *rank_now) return;
    out.push_back(change_of(*rank_now > *rank_before ? ScanChangeKind::TIER_UPGRADE : ScanChangeKind::TIER_DOWNGRADE,
                            symbol, before, now));
}

// The ready, tier, score and high tests are independent, so one symbol can add several changes:
// going from not Ready, tier B, 72 to Ready, tier A, 84 gives ENTERED_READY, ENTERED_TOP_TIER and
// SCORE_UP.
void add_changes_of(std::vector<ScanChange>& out, const std::string& symbol, const RowFacts* before,
                    const RowFacts* now, const FiftyTwoWeekHighs& highs) {
    const bool ready_before = before != nullptr && before->ready;
    const bool ready_now = now != nullptr && now->ready;
    if (ready_now && !ready_before) out.push_back(change_of(ScanChangeKind::ENTERED_READY, symbol, before, now));
    if (ready_before && !ready_now) out.push_back(change_of(ScanChangeKind::LEFT_READY, symbol, before, now));
    add_tier_changes(out, symbol, before, now);
    if (before != nullptr && now != nullptr && before->score && now->score) {
        const int move = *now->score - *before->score;
        if (move >= SCORE_MOVE_POINTS) out.push_back(change_of(ScanChangeKind::SCORE_UP, symbol, before, now));
        if (move <= -SCORE_MOVE_POINTS) out.push_back(change_of(ScanChangeKind::SCORE_DOWN, symbol, before, now));
    }
    if (now != nullptr && highs.now.count(symbol) != 0 && highs.before.count(symbol) == 0)
        out.push_back(change_of(ScanChangeKind::NEW_52_WEEK_HIGH, symbol, before, now));
}

// A symbol that left is placed by its old score; -1 puts a change with no score at all after those
// scored 0 or more.
int sort_score(const ScanChange& change) {
    if (change.vorn_score) return *change.vorn_score;
    return change.previous_vorn_score.value_or(-1);
}

bool left_the_scan(const ScanChange& change) { return change.tier.empty() && !change.vorn_score; }
bool new_to_the_scan(const ScanChange& change) { return change.previous_tier.empty() && !change.previous_vorn_score; }

std::string tier_text(const std::string& tier);
std::string score_text(const std::optional<int>& score);

// The short form of a change in a row's "scan_change" text.
std::string row_fragment(const ScanChange& change) {
    // Tested before the kind, so that LEFT_READY and LEFT_TOP_TIER of a vanished symbol give the
    // same words and changes_payload can fold them into one.
    if (left_the_scan(change))
        return fmt::format("Left the scan (was tier {}, VornScore {})", tier_text(change.previous_tier),
                           score_text(change.previous_vorn_score));
    switch (change.kind) {
        case ScanChangeKind::ENTERED_READY:
            return "Now Ready";
        case ScanChangeKind::LEFT_READY:
            return "No longer Ready";
        case ScanChangeKind::SCORE_UP:
        case ScanChangeKind::SCORE_DOWN:
        case ScanChangeKind::NEW_52_WEEK_HIGH:
            return describe(change);
        default:
            if (new_to_the_scan(change)) return "New to the scan at tier " + tier_text(change.tier);
            return fmt::format("Tier {} \u2192 {}", tier_text(change.previous_tier), tier_text(change.tier));
    }
}

std::string tier_text(const std::string& tier) { return tier.empty() ? std::string("none") : tier; }

std::string score_text(const std::optional<int>& score) { return score ? std::to_string(*score) : std::string("?"); }

}  // namespace

std::string_view to_text(ScanChangeKind kind) {
    for (const auto& [value, text] : KIND_TEXTS)
        if (value == kind) return text;
    return "Change";
}

ScanChangeKind scan_change_kind_from_text(std::string_view text) {
    for (const auto& [value, kind_text] : KIND_TEXTS)
        if (kind_text == text) return value;
    throw std::invalid_argument(fmt::format("Unknown scan change: {}", text));
}

std::string describe(const ScanChange& change) {
    switch (change.kind) {
        case ScanChangeKind::ENTERED_READY:
        case ScanChangeKind::ENTERED_TOP_TIER:
            if (change.previous_tier.empty() && !change.previous_vorn_score)
                return fmt::format("New to the scan, tier {}, VornScore {}", tier_text(change.tier),
                                   score_text(change.vorn_score));
            return fmt::format("Tier {} \u2192 {}, VornScore {}", tier_text(change.previous_tier),
                               tier_text(change.tier), score_text(change.vorn_score));
        case ScanChangeKind::LEFT_READY:
        case ScanChangeKind::LEFT_TOP_TIER:
            if (change.tier.empty() && !change.vorn_score)
                return fmt::format("No longer in the scan (was tier {}, VornScore {})", tier_text(change.previous_tier),
                                   score_text(change.previous_vorn_score));
            return fmt::format("Tier {} \u2192 {}, VornScore {}", tier_text(change.previous_tier),
                               tier_text(change.tier), score_text(change.vorn_score));
        case ScanChangeKind::TIER_UPGRADE:
        case ScanChangeKind::TIER_DOWNGRADE:
            return fmt::format("Tier {} \u2192 {}", tier_text(change.previous_tier), tier_text(change.tier));
        case ScanChangeKind::SCORE_UP:
        case ScanChangeKind::SCORE_DOWN: {
            // compare_scans makes score changes only with both scores present; the zeros keep the
            // subtraction defined for a ScanChange built elsewhere. 72 to 84 reads as +12.
            const int move = change.vorn_score.value_or(0) - change.previous_vorn_score.value_or(0);
            return fmt::format("VornScore {} \u2192 {} ({:+d})", score_text(change.previous_vorn_score),
                               score_text(change.vorn_score), move);
        }
        case ScanChangeKind::NEW_52_WEEK_HIGH:
            return fmt::format("New 52-week high, VornScore {}", score_text(change.vorn_score));
    }
    return {};
}

std::vector<ScanChange> compare_scans(const Json& previous, const Json& current, const FiftyTwoWeekHighs& highs) {
    const std::map<std::string, RowFacts> before = facts_by_symbol(previous);
    const std::map<std::string, RowFacts> now = facts_by_symbol(current);
    std::set<std::string> symbols;
    for (const auto& entry : before) symbols.insert(entry.first);
    for (const auto& entry : now) symbols.insert(entry.first);

    std::vector<ScanChange> changes;
    for (const std::string& symbol : symbols) {
        const auto old_row = before.find(symbol);
        const auto new_row = now.find(symbol);
        add_changes_of(changes, symbol, old_row == before.end() ? nullptr : &old_row->second,
                       new_row == now.end() ? nullptr : &new_row->second, highs);
    }
    // Kind and symbol together are unique in this list, so the comparison leaves no ties and the
    // order does not depend on how the changes were gathered. Kinds compare by their place in the
    // enum, so reordering the enumerators reorders the list.
    std::stable_sort(changes.begin(), changes.end(), [](const ScanChange& a, const ScanChange& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        if (sort_score(a) != sort_score(b)) return sort_score(a) > sort_score(b);
        return a.symbol < b.symbol;
    });
    return changes;
}

ScanChangeCounts count_changes(const std::vector<ScanChange>& changes) {
    ScanChangeCounts counts;
    for (const ScanChange& change : changes) {
        if (change.kind == ScanChangeKind::ENTERED_READY) ++counts.new_ready;
        const bool raised_within = change.kind == ScanChangeKind::TIER_UPGRADE;
        // Entering the top tiers counts as an upgrade when the earlier tier is a ranked one: B to
        // A counts, a symbol new to the scan at A does not. compare_scans puts no TIER_UPGRADE
        // beside such a change, so nothing is counted twice.
        const bool raised_into_top = change.kind == ScanChangeKind::ENTERED_TOP_TIER && tier_rank(change.previous_tier);
        if (raised_within || raised_into_top) ++counts.upgrades;
    }
    return counts;
}

std::string changes_status_text(const std::vector<ScanChange>& changes, const Json& previous) {
    const ScanChangeCounts counts = count_changes(changes);
    std::string since = "the previous scan";
    if (previous.is_object()) {
        const QDateTime moment =
            QDateTime::fromString(QString::fromStdString(text_of(previous, "generated_at")), Qt::ISODateWithMs);
        if (moment.isValid())
            since = format_market_clock(moment.toTimeZone(QTimeZone(QByteArrayLiteral("America/New_York"))));
    }
    return fmt::format("{} new Ready, {} upgrade{} since {}", counts.new_ready, counts.upgrades,
                       counts.upgrades == 1 ? "" : "s", since);
}

// A changed symbol found in neither payload makes before.at throw std::out_of_range.
Json changes_payload(const Json& previous, const Json& current, const std::vector<ScanChange>& changes) {
    const std::map<std::string, RowFacts> before = facts_by_symbol(previous);
    const std::map<std::string, RowFacts> now = facts_by_symbol(current);
    std::vector<std::string> order;
    std::map<std::string, std::string> texts;
    for (const ScanChange& change : changes) {
        std::string& text = texts[change.symbol];
        // Empty text means the symbol is met for the first time, so order keeps each symbol once,
        // at the place of its first change.
        if (text.empty()) order.push_back(change.symbol);
        const std::string fragment = row_fragment(change);
        if (text.find(fragment) != std::string::npos) continue;
        text += (text.empty() ? "" : "; ") + fragment;
    }
    Json rows = Json::array();
    for (const std::string& symbol : order) {
        const auto found = now.find(symbol);
        // Copied, since scan_change is added to the row and the caller's payload stays untouched;
        // the stored pointer is not null, as facts_by_symbol sets it for each entry.
        Json row = found != now.end() ? *found->second.row : *before.at(symbol).row;
        row["scan_change"] = texts[symbol];
        rows.push_back(std::move(row));
    }

    // The old rows are skipped with a null placeholder, which saves copying the whole result list
    // just to replace it below.
    Json copy = Json::object();
    if (current.is_object())
        for (auto it = current.begin(); it != current.end(); ++it)
            copy[it.key()] = it.key() == "scanner_results" ? Json() : it.value();
    // Counted before the move below takes the rows away.
    const std::size_t shown = rows.size();
    copy["scanner_results"] = std::move(rows);
    copy["activity_view"] = "since_last_scan";
    copy["activity_view_title"] = "Since Last Scan";
    copy["activity_export_stem"] = "Since_Last_Scan";
    copy["activity_view_summary"] = fmt::format("{} symbol{} changed: {}", shown, shown == 1 ? "" : "s",
                                                changes_status_text(changes, previous));
    return copy;
}

}  // namespace corvane
