// The whole morning road on a payload assembled the way a scan assembles it, from the
// simulated market's daily bars: symbol scoring, the market snapshot, stored scores, the full
// payload format, then the provider. The document must validate and read back unchanged.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <chrono>
#include <memory>

#include "corvane_pro/data/json_provider.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/engine/opportunity_engine.h"
#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/services/market_snapshot.h"
#include "corvane_pro/services/market_time.h"
#include "corvane_pro/services/symbol_scoring.h"
#include "corvane_pro/services/vorncore_payload.h"
#include "corvane_pro/utils/paths.h"
#include "market_model.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

using namespace market_sim;

// Copies the model's daily rows field by field into the series that both the scoring and the
// snapshot read. The range runs from 320 days before the model's session date to the day after it,
// and the bars keep the order in which the model returns the rows.
BarSeries bars_of(const MarketModel& model, const SimAsset& asset) {
    const Day session = model.session_date();
    BarSeries series;
    for (const DailyRow& row :
         model.daily_bars(asset, Adjustment::Split, Feed::Iex, Instant{session - std::chrono::days{320}},
                          Instant{session + std::chrono::days{1}})) {
        DailyBar bar;
        bar.t = BarTime(model.bar_time_text(row));
        bar.o = row.open;
        bar.h = row.high;
        bar.l = row.low;
        bar.c = row.close;
        bar.v = static_cast<double>(row.volume);
        bar.n = row.trades;
        bar.vw = row.vwap;
        series.push_back(bar);
    }
    return series;
}

Json simulated_payload() {
    const MarketModel model(11, 160, *parse_iso_date("2026-07-17"), 0);
    // A fixed offset of minus four hours, which is Eastern time in July, needs no named time zone.
    // The 6:42:05 given here is what the test later expects to read as "6:42 AM ET".
    const QDateTime generated(QDate(2026, 7, 17), QTime(6, 42, 5), QTimeZone(-4 * 3600));
    const std::string generated_at = format_iso_datetime(generated);
    std::vector<std::string> symbols;
    BarHistory history;
    AssetNames names;
    std::map<std::string, std::string> exchanges;
    for (const SimAsset& asset : model.universe().assets()) {
        // Inactive and rejected assets stay out. The symbol list and the three maps are filled
        // together, so later lookups with operator[] find an entry instead of inserting an empty
        // one.
        if (!asset.active || asset.rejected) continue;
        symbols.push_back(asset.symbol);
        history[asset.symbol] = bars_of(model, asset);
        names[asset.symbol] = asset.name;
        exchanges[asset.symbol] = asset.exchange;
    }
    FullPayloadParts parts;
    parts.generated_at = generated_at;
    parts.snapshot = MarketSnapshotService().build("NASDAQ", symbols, history, names, generated);
    const OpportunityIntelligenceEngine scorer;
    std::vector<Json> rows;
    for (const std::string& symbol : symbols) {
        // A symbol that yields no score gets no row, which is why the checked count and the
        // candidate count below may differ. The exchange is added before the engine sees the row,
        // since the scoring call is not given it.
        std::optional<Json> row =
            score_symbol(symbol, history[symbol], nullptr, "iex", "LIMITED IEX FEED", to_market_time(generated));
        if (!row) continue;
        (*row)["exchange"] = exchanges[symbol];
        rows.push_back(scorer.ensure_scored(*row));
    }
    // Highest score first. The sort is stable, so rows with equal scores keep the order of the
    // universe.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Json& a, const Json& b) { return a["vorn_score"] > b["vorn_score"]; });
    // The rows must be in place before the market data block is made, because that block is
    // derived from them.
    parts.rows = Json(rows);
    parts.figures.universe_symbols_checked = static_cast<std::int64_t>(symbols.size());
    parts.figures.price_volume_candidates = static_cast<std::int64_t>(rows.size());
    parts.figures.scan_min_price = 2.0;
    parts.figures.scan_max_price = 50.0;
    parts.market_data.prices = market_data_metadata(parts.rows, "iex", "LIMITED IEX FEED", generated_at);
    return assemble_full_payload(parts);
}

TEST(SimulatedMarket, TheBriefingOfAScanLikePayloadValidatesAndReadsBack) {
    test::TempDir dir;
    const std::filesystem::path generated = dir / MORNING_DOCUMENT_FILE_NAME;
    // The test never creates the first path, as load_raw is handed the payload in memory. The last
    // path is where the document is expected, and the end of the test reads it from there.
    VornCoreMorningProvider provider(dir / "unused.json", schema_path(MORNING_SCHEMA_FILE_NAME), generated);
    auto payload = std::make_shared<Json>(simulated_payload());
    // With three rows or fewer, the check for exactly three opportunities could not show that a
    // selection was made.
    ASSERT_GT(payload->at("scanner_results").size(), 3U);
    const MorningIntelligenceData data = provider.load_raw(payload);  // throws on any validation error
    EXPECT_EQ(data.market_name, "NASDAQ");
    EXPECT_EQ(data.generated_time, "6:42 AM ET");
    EXPECT_EQ(data.opportunities.size(), 3U);
    EXPECT_FALSE(data.sector_leaders.empty());
    EXPECT_EQ(data.ranked_candidate_count, static_cast<std::int64_t>(payload->at("scanner_results").size()));
    // A candidate left out of the three entry groups, or counted in two of them, would break this
    // sum.
    EXPECT_EQ(data.ready_entry_count + data.watch_entry_count + data.wait_entry_count, data.ranked_candidate_count);
    EXPECT_EQ(data.market_data_feed, "iex");
    EXPECT_EQ(data.account_value, 0.0);

    const MorningIntelligenceData stored =
        JsonMorningIntelligenceProvider(generated, schema_path(MORNING_SCHEMA_FILE_NAME)).load();
    EXPECT_EQ(stored, data);
}

}  // namespace
}  // namespace corvane
