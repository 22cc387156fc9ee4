// What changed between two scans of the same market: symbols that entered or left the Ready
// list or the top tiers, tier moves, large VornScore moves and new 52-week highs. The answer
// depends on the two payloads alone, in one fixed order. Pure functions; any thread.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// In the order changes are listed.
enum class ScanChangeKind {
    ENTERED_READY,
    LEFT_READY,
    ENTERED_TOP_TIER,
    LEFT_TOP_TIER,
    TIER_UPGRADE,
    TIER_DOWNGRADE,
    SCORE_UP,
    SCORE_DOWN,
    NEW_52_WEEK_HIGH,
};

// "Entered Ready", "Left Ready", "Entered Top Tiers", "Left Top Tiers", "Tier Upgrade",
// "Tier Downgrade", "VornScore Up", "VornScore Down", "New 52-Week High".
std::string_view to_text(ScanChangeKind kind);
// Throws std::invalid_argument for anything but one of those texts, exactly.
ScanChangeKind scan_change_kind_from_text(std::string_view text);

// A VornScore move of at least this many points is a change of its own.
inline constexpr int SCORE_MOVE_POINTS = 10;

struct ScanChange {
    ScanChangeKind kind = ScanChangeKind::ENTERED_READY;
    std::string symbol;
    std::optional<int> vorn_score;           // in the new scan; none when the symbol left it
    std::optional<int> previous_vorn_score;  // in the previous scan; none when the symbol is new
    std::string tier;                        // opportunity tier now, empty when not in the scan
    std::string previous_tier;

    bool operator==(const ScanChange&) const = default;
};

// "Tier B → A", "VornScore 72 → 84 (+12)", "New to the scan, tier A", ...: the detail a person
// reads beside the kind.
std::string describe(const ScanChange& change);

// Symbols at a new 52-week high in each scan, where the scans' screener figures tell it
// (empty sets when they do not: then no such change is reported).
struct FiftyTwoWeekHighs {
    std::set<std::string> now;
    std::set<std::string> before;
};

// The changes from `previous` to `current` (payloads whose rows carry their scored fields;
// rows without a symbol are ignored, a repeated symbol counts once, its first row). Ordered by
// kind, then VornScore (the new scan's, or the previous one's for a symbol that left) highest
// first, then symbol.
std::vector<ScanChange> compare_scans(const Json& previous, const Json& current, const FiftyTwoWeekHighs& highs = {});

struct ScanChangeCounts {
    int new_ready = 0;  // entered the Ready list
    int upgrades = 0;   // in both scans with a higher tier now
};
ScanChangeCounts count_changes(const std::vector<ScanChange>& changes);

// "3 new Ready, 1 upgrade since Jan 02, 2027 04:57:12 PM ET" (the previous scan's
// `generated_at`, shown in New York time; "the previous scan" when it cannot be read).
std::string changes_status_text(const std::vector<ScanChange>& changes, const Json& previous);

// A copy of `current` for the results window and the exports: its rows are the changed
// symbols' rows (the previous scan's row for a symbol that left), one per symbol in the order of
// its first change, each with "scan_change" (its changes in short: "Now Ready; Tier B → A")
// added, and the
// activity-view keys of a derived copy ("since_last_scan", "Since Last Scan").
Json changes_payload(const Json& previous, const Json& current, const std::vector<ScanChange>& changes);

}  // namespace corvane
