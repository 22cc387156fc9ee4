/*
 * Compares pairs of small hand-made scans and checks which changes are found, their order, and the
 * texts and the table made from them. compare_scans yields the list of changes, which the
 * counting, describing and payload functions then take as input. The later tests work on files:
 * the current scan is kept as the previous one, with its screener figures beside it.
 * compare_saved_scans brings both halves together by taking 52-week highs from those figures.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "corvane_pro/services/payload_history.h"
#include "corvane_pro/services/scan_changes.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using K = ScanChangeKind;

// Just these four fields are enough for compare_scans to find Ready, tier and score changes.
Json row(const std::string& symbol, int score, const std::string& tier, const std::string& entry) {
    return {{"symbol", symbol}, {"vorn_score", score}, {"opportunity_tier", tier}, {"entry_status", entry}};
}

// Rows given in braces become a JSON array, since each row is an object and not a key with its
// value. The time is plain text, so tests that never show it can pass "x".
Json payload(const std::string& generated_at, Json rows) {
    return {{"generated_at", generated_at}, {"market", {{"name", "NASDAQ"}}}, {"scanner_results", std::move(rows)}};
}

// Reduces a change to its kind and symbol, so an expected list need not repeat scores and tiers.
// The defaulted comparison is what lets EXPECT_EQ compare whole vectors.
struct Seen {
    K kind;
    std::string symbol;
    bool operator==(const Seen&) const = default;
};

// Keeps the order of the changes, so comparing with an expected list checks the sorting too.
std::vector<Seen> kinds_of(const std::vector<ScanChange>& changes) {
    std::vector<Seen> seen;
    for (const ScanChange& change : changes) seen.push_back({change.kind, change.symbol});
    return seen;
}

// Worked by hand: AAA becomes Ready and rises B -> A (a top tier); BBB stops being Ready and
// falls out of the top tiers; CCC rises C -> B with a 12-point move; DDD is new at Elite and
// Ready; EEE left the scan while Ready at A+; FFF moves 9 points (not enough); GGG A -> A+.
TEST(CompareScans, AHandWrittenPairGivesEveryKindInOrder) {
    const Json before = payload("2027-01-02T16:57:12-05:00",
                                {row("AAA", 75, "B", "Watch"), row("BBB", 82, "A", "Ready"), row("CCC", 50, "C", "Wait"),
                                 row("EEE", 88, "A+", "Ready"), row("FFF", 60, "B", "Wait"), row("GGG", 84, "A", "Watch")});
    const Json after = payload("2027-01-03T08:45:00-05:00",
                               {row("DDD", 93, "Elite", "Ready"), row("AAA", 81, "A", "Ready"), row("BBB", 70, "B", "Watch"),
                                row("CCC", 62, "B", "Wait"), row("FFF", 69, "B", "Wait"), row("GGG", 86, "A+", "Watch")});
    // Changes are grouped by kind, the higher score first: DDD at 93 before AAA at 81. EEE has no
    // new score, and its old 88 fits its place before BBB. Crossing into or out of the top tiers
    // is reported as that alone, so AAA has no TIER_UPGRADE and BBB no TIER_DOWNGRADE. GGG was
    // already in a top tier, so its rise is a plain upgrade. BBB's fall from 82 to 70 is 12 points
    // and counts; AAA's rise of 6 does not.
    const std::vector<Seen> expected{
        {K::ENTERED_READY, "DDD"},    {K::ENTERED_READY, "AAA"},   {K::LEFT_READY, "EEE"},
        {K::LEFT_READY, "BBB"},       {K::ENTERED_TOP_TIER, "DDD"}, {K::ENTERED_TOP_TIER, "AAA"},
        {K::LEFT_TOP_TIER, "EEE"},    {K::LEFT_TOP_TIER, "BBB"},    {K::TIER_UPGRADE, "GGG"},
        {K::TIER_UPGRADE, "CCC"},     {K::SCORE_UP, "CCC"},         {K::SCORE_DOWN, "BBB"},
    };
    const std::vector<ScanChange> changes = compare_scans(before, after);
    EXPECT_EQ(kinds_of(changes), expected);

    const ScanChangeCounts counts = count_changes(changes);
    EXPECT_EQ(counts.new_ready, 2);
    EXPECT_EQ(counts.upgrades, 3);  // AAA B -> A, GGG, CCC; DDD is new, not an upgrade
    // The time is that of the previous scan, with 16:57:12 written in 12-hour form.
    EXPECT_EQ(changes_status_text(changes, before), "2 new Ready, 3 upgrades since Jan 02, 2027 04:57:12 PM ET");
}

TEST(CompareScans, EqualScoresAreOrderedBySymbolAndTheSameScanHasNoChanges) {
    const Json before = payload("x", {row("ZZZ", 70, "B", "Watch"), row("MMM", 70, "B", "Watch")});
    // Both rows score 70, so the symbol decides: MMM comes first although ZZZ is the earlier row.
    const Json after = payload("y", {row("ZZZ", 70, "B", "Ready"), row("MMM", 70, "B", "Ready")});
    EXPECT_EQ(kinds_of(compare_scans(before, after)),
              (std::vector<Seen>{{K::ENTERED_READY, "MMM"}, {K::ENTERED_READY, "ZZZ"}}));
    // Both rows are Ready on each side; being Ready is no change, becoming Ready is.
    EXPECT_TRUE(compare_scans(after, after).empty());
}

TEST(CompareScans, OddRowsAreIgnoredAndAMissingPreviousScanMakesEveryReadyRowNew) {
    // Skipped are a plain string, an object without a symbol and the second AAA row; had that one
    // won, AAA would be at Wait and not be reported. BBB has an unknown tier and is not Ready, so
    // it yields nothing, not even for being new.
    const Json after = payload("y", {row("AAA", 80, "A", "Ready"), Json("not a row"), {{"vorn_score", 99}},
                                     row("AAA", 20, "Watch", "Wait"), row("BBB", 40, "Mystery", "Wait")});
    // A null Json stands for having no previous scan.
    const std::vector<ScanChange> changes = compare_scans(Json(), after);
    EXPECT_EQ(kinds_of(changes), (std::vector<Seen>{{K::ENTERED_READY, "AAA"}, {K::ENTERED_TOP_TIER, "AAA"}}));
    EXPECT_EQ(describe(changes[0]), "New to the scan, tier A, VornScore 80");
    // Without a previous payload there is no time to show, so the text falls back to general
    // words.
    EXPECT_EQ(changes_status_text(changes, Json()), "1 new Ready, 0 upgrades since the previous scan");
}

TEST(CompareScans, NewFiftyTwoWeekHighsCountOnlyWhenNewAndInTheScan) {
    const Json before = payload("x", {row("AAA", 70, "B", "Watch"), row("BBB", 70, "B", "Watch")});
    // Scores move by 1 and 2 points and tiers stay, so a high is the only change that can be
    // found.
    const Json after = payload("y", {row("AAA", 71, "B", "Watch"), row("BBB", 72, "B", "Watch")});
    // The first set holds the highs of the new scan, the second those of the previous one. BBB is
    // in both, so it is not new, and GONE has no row in the new scan.
    const FiftyTwoWeekHighs highs{{"AAA", "BBB", "GONE"}, {"BBB"}};
    EXPECT_EQ(kinds_of(compare_scans(before, after, highs)), (std::vector<Seen>{{K::NEW_52_WEEK_HIGH, "AAA"}}));
}

TEST(DescribeChange, TextsSayWhatMovedAndFromWhere) {
    struct Case {
        ScanChange change;
        std::string text;
    };
    // The values are kind, symbol, new score, old score, new tier and old tier. The sign comes
    // from new minus old: 84 - 72 = +12, 60 - 75 = -15. A missing new score means the symbol left
    // the scan, and the text then uses the old values.
    const std::vector<Case> cases{
        {{K::SCORE_UP, "A", 84, 72, "A", "B"}, "VornScore 72 \u2192 84 (+12)"},
        {{K::SCORE_DOWN, "A", 60, 75, "B", "B"}, "VornScore 75 \u2192 60 (-15)"},
        {{K::TIER_DOWNGRADE, "A", 60, 61, "C", "B"}, "Tier B \u2192 C"},
        {{K::LEFT_READY, "A", std::nullopt, 88, "", "A+"}, "No longer in the scan (was tier A+, VornScore 88)"},
        {{K::LEFT_TOP_TIER, "A", 70, 82, "B", "A"}, "Tier A \u2192 B, VornScore 70"},
        {{K::NEW_52_WEEK_HIGH, "A", 77, 70, "B", "B"}, "New 52-week high, VornScore 77"},
    };
    for (const Case& c : cases) EXPECT_EQ(describe(c.change), c.text) << to_text(c.change.kind);
}

TEST(ScanChangeKindText, EveryKindReadsBackAndOtherTextsAreRefused) {
    // The kinds are listed by hand, so a new one is covered only once it is added here.
    for (K kind : {K::ENTERED_READY, K::LEFT_READY, K::ENTERED_TOP_TIER, K::LEFT_TOP_TIER, K::TIER_UPGRADE,
                   K::TIER_DOWNGRADE, K::SCORE_UP, K::SCORE_DOWN, K::NEW_52_WEEK_HIGH})
        EXPECT_EQ(scan_change_kind_from_text(to_text(kind)), kind);
    // Unknown text throws instead of turning into some default kind.
    EXPECT_THROW(scan_change_kind_from_text("entered ready"), std::invalid_argument);
}

TEST(ChangesPayload, OneRowPerChangedSymbolWithItsChangesAndTheLeftRowFromThePreviousScan) {
    const Json before = payload("2027-01-02T16:57:12-05:00", {row("EEE", 88, "A+", "Ready"), row("AAA", 75, "B", "Watch")});
    const Json after = payload("2027-01-03T08:45:00-05:00", {row("AAA", 81, "A", "Ready"), row("QQQ", 50, "C", "Wait")});
    // AAA becomes Ready and enters the top tiers; EEE is gone. QQQ is new, but at tier C and not
    // Ready it has no change and so gets no row.
    const Json copy = changes_payload(before, after, compare_scans(before, after));
    ASSERT_EQ(copy["scanner_results"].size(), 2U);
    EXPECT_EQ(copy["scanner_results"][0]["symbol"], "AAA");
    // Two changes of one symbol share a cell, joined by a semicolon. The 6 points from 75 to 81
    // are too few to be added.
    EXPECT_EQ(copy["scanner_results"][0]["scan_change"], "Now Ready; Tier B \u2192 A");
    // EEE left both Ready and the top tiers, yet its departure is told just once.
    EXPECT_EQ(copy["scanner_results"][1]["scan_change"], "Left the scan (was tier A+, VornScore 88)");
    EXPECT_EQ(copy["scanner_results"][1]["symbol"], "EEE");
    EXPECT_EQ(copy["scanner_results"][1]["vorn_score"], 88);
    EXPECT_EQ(copy["activity_view"], "since_last_scan");
    EXPECT_EQ(copy["activity_view_title"], "Since Last Scan");
    EXPECT_EQ(copy["generated_at"], "2027-01-03T08:45:00-05:00");
    // AAA counts as new Ready and as an upgrade, since B to A is a rise; a count of one takes the
    // singular.
    EXPECT_EQ(copy["activity_view_summary"], "2 symbols changed: 1 new Ready, 1 upgrade since Jan 02, 2027 04:57:12 PM ET");
    EXPECT_EQ(after["scanner_results"].size(), 2U) << "the scan itself is not changed";
}

TEST(PayloadHistory, PreviousNamesFollowThePayloadsName) {
    // A ".live" part is replaced by ".previous"; a name without it gets ".previous" put in before
    // the extension.
    EXPECT_EQ(previous_payload_path("/d/vorncore.nasdaq.live.json"), "/d/vorncore.nasdaq.previous.json");
    EXPECT_EQ(previous_payload_path("/d/portfolio_favorites_scan.json"), "/d/portfolio_favorites_scan.previous.json");
}

TEST(PayloadHistory, TheCurrentFileBecomesThePreviousOneAndNothingIsMadeWithoutOne) {
    test::TempDir dir;
    const std::filesystem::path current = dir / "vorncore.nyse.live.json";
    // With no current file this must neither throw nor leave an empty previous one.
    retain_previous_payload(current);
    EXPECT_FALSE(std::filesystem::exists(previous_payload_path(current)));
    test::write_file(current, "first");
    retain_previous_payload(current);
    test::write_file(current, "second");
    // The first call kept "first"; this one has to replace that existing copy with "second".
    retain_previous_payload(current);
    EXPECT_EQ(test::read_file(previous_payload_path(current)), "second");
    // The current scan must still be in place, so it is copied, not moved away.
    EXPECT_EQ(test::read_file(current), "second");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
    // The two are the current file and its previous copy; a leftover temporary file would make
    // three.
    EXPECT_EQ(files, 2U) << "no temporary file is left behind";
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// The figure is the distance from the 52-week high in percent: 0.0 is at the high, -3.0 is three
// percent below it. The helpers above are still in reach, because reopening an unnamed namespace
// in the same source file continues it.
ScreenerFigures at_high(double from_high) {
    ScreenerFigures figures;
    figures.from_52w_high_pct = from_high;
    return figures;
}

TEST(PayloadHistory, TheScreenerFiguresGoWithThePreviousCopyAndAreRemovedWithoutAny) {
    test::TempDir dir;
    const std::filesystem::path current = dir / "vorncore.nyse.live.json";
    const Json first = payload("2027-01-02T16:57:12-05:00", {row("AAA", 70, "B", "Watch")});
    write_payload_with_figures(current, first, {{"AAA", at_high(-3.0)}});
    retain_previous_payload(current);
    const std::filesystem::path previous = previous_payload_path(current);
    // The figures are looked up beside the previous copy, which shows that they went along with
    // the payload.
    EXPECT_EQ(read_screener_figures(previous, first).at("AAA"), at_high(-3.0));

    // A scan saved without figures: the next previous copy has none either.
    write_json_atomic(current, first);
    // Makes sure that no figures lie beside the current scan before it is retained again.
    std::filesystem::remove(screener_sidecar_path(current));
    retain_previous_payload(current);
    // The figures kept by the first call must be deleted, or they would stand beside a payload
    // they were not saved with.
    EXPECT_FALSE(std::filesystem::exists(screener_sidecar_path(previous)));
}

TEST(CompareSavedScans, NewFiftyTwoWeekHighsComeFromTheFiguresBesideBothScans) {
    test::TempDir dir;
    const Json before = payload("2027-01-02T16:57:12-05:00", {row("AAA", 70, "B", "Watch"), row("BBB", 70, "B", "Watch")});
    const Json after = payload("2027-01-03T16:57:12-05:00", {row("AAA", 71, "B", "Watch"), row("BBB", 71, "B", "Watch")});
    const std::filesystem::path old_file = dir / "old.json";
    const std::filesystem::path new_file = dir / "new.json";
    // Both symbols are at their high in the new scan, so the figures of the old scan decide what
    // is new.
    write_payload_with_figures(new_file, after, {{"AAA", at_high(0.0)}, {"BBB", at_high(0.0)}});
    // Without figures for the previous scan, no high counts as new.
    write_json_atomic(old_file, before);
    EXPECT_TRUE(compare_saved_scans(old_file, before, new_file, after).empty());
    // AAA was 0.4 percent below its high and now reaches it; BBB was there already, so only AAA is
    // reported.
    write_payload_with_figures(old_file, before, {{"AAA", at_high(-0.4)}, {"BBB", at_high(0.0)}});
    const std::vector<ScanChange> changes = compare_saved_scans(old_file, before, new_file, after);
    ASSERT_EQ(changes.size(), 1U);
    EXPECT_EQ(changes[0].kind, ScanChangeKind::NEW_52_WEEK_HIGH);
    EXPECT_EQ(changes[0].symbol, "AAA");
}

}  // namespace
}  // namespace corvane
