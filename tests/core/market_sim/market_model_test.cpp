/*
 * Checks that the generated market is repeatable and consistent with itself. Most tests walk the
 * assets of one shared 160-symbol model and compare its daily bars, snapshots, splits and news
 * with each other or with trading calendar rules. Others build a second model with a different
 * seed, session date or listing settings to show what changes and what must stay the same. Minimum
 * counts at the end of several loops make sure that the rarer cases really occurred.
 */
#include "market_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace corvane::market_sim {
namespace {

using namespace std::chrono;

// The text must be a valid ISO date, because the parse result is dereferenced without a check.
Day date(const char* text) { return *parse_iso_date(text); }

const Day SESSION = date("2025-06-13");
// Relies on SESSION being declared above it, since constants in one file are initialized in order
// of declaration.
const Instant WINDOW_START = Instant{SESSION - days{320}};
const Instant OPEN_END = Instant::max();

// Built once on first use, then shared read-only, so no test can disturb another through it.
const MarketModel& model_160() {
    static const MarketModel model(7, 160, SESSION, default_rejected_count(160));
    return model;
}

std::vector<DailyRow> window_bars(const MarketModel& model, const SimAsset& asset, Adjustment adjustment = Adjustment::Split) {
    return model.daily_bars(asset, adjustment, Feed::Sip, WINDOW_START, OPEN_END);
}

TEST(MarketModel, RepeatsEveryValueForTheSameSeedAndDiffersForAnother) {
    const MarketModel again(7, 160, SESSION, default_rejected_count(160));
    const MarketModel other(8, 160, SESSION, default_rejected_count(160));
    int different = 0;
    for (std::size_t i = 0; i < 160; ++i) {
        const SimAsset& asset = model_160().universe().assets()[i];
        const SimAsset& same = again.universe().assets()[i];
        ASSERT_EQ(asset.symbol, same.symbol);
        ASSERT_EQ(asset.name, same.name);
        EXPECT_EQ(window_bars(model_160(), asset), window_bars(again, same)) << asset.symbol;
        const SymbolSnapshot a = model_160().snapshot(asset, Feed::Sip), b = again.snapshot(same, Feed::Sip);
        EXPECT_EQ(a.latest_trade.time, b.latest_trade.time);
        EXPECT_EQ(a.latest_trade.price, b.latest_trade.price);
        // Two seeds may give the same symbol at the same position by chance, so the test asks for
        // more than 150 differences and not for all 160.
        if (other.universe().assets()[i].symbol != asset.symbol) ++different;
    }
    EXPECT_GT(different, 150);
}

TEST(MarketModel, NextSessionDateExtendsTheSameHistoryByOneBar) {
    const Day next = next_trading_day(SESSION);
    const MarketModel tomorrow(7, 160, next, default_rejected_count(160));
    ASSERT_EQ(tomorrow.session_date(), next);
    int compared = 0;
    for (const SimAsset& asset : model_160().universe().assets()) {
        // Uses the asset's index as its position in the other model, which holds because both have
        // the same seed and size.
        const SimAsset& same = tomorrow.universe().assets()[static_cast<std::size_t>(asset.index)];
        const PriceModel& today_prices = model_160().prices();
        const PriceModel& tomorrow_prices = tomorrow.prices();
        // A split on the new session restates the past, and a recycled ticker starts afresh.
        if (today_prices.split_factor(asset, today_prices.last_session()) !=
                tomorrow_prices.split_factor(same, tomorrow_prices.last_session()) ||
            today_prices.listing_start(asset) != tomorrow_prices.listing_start(same)) {
            continue;
        }
        std::vector<DailyRow> extended = window_bars(tomorrow, same);
        ASSERT_FALSE(extended.empty());
        EXPECT_EQ(extended.back().day, next);
        // Both windows start on the same day, so the longer history has exactly one extra bar at
        // its end. Once that is removed, the rest must match value for value.
        extended.pop_back();
        EXPECT_EQ(extended, window_bars(model_160(), asset)) << asset.symbol;
        ++compared;
    }
    // Keeps the skipped assets few. If the conditions above began to exclude most of them, the
    // comparison would pass without proving much.
    EXPECT_GT(compared, 150);
}

TEST(MarketModel, ServesBarsOnlyOnTradingDaysUpToTheSession) {
    for (const SimAsset& asset : model_160().universe().assets()) {
        for (const DailyRow& row : window_bars(model_160(), asset)) {
            ASSERT_TRUE(is_trading_day(row.day)) << asset.symbol << " " << iso_date(row.day);
            ASSERT_LE(row.day, SESSION);
            // Compares the bar's own timestamp with the window start, because the query filters by
            // instant and not by calendar day.
            ASSERT_GE(model_160().bar_time(row.day), WINDOW_START);
            ASSERT_LE(row.low, std::min(row.open, row.close));
            ASSERT_GE(row.high, std::max(row.open, row.close));
            ASSERT_GT(row.low, 0.0);
            ASSERT_GT(row.volume, 0);
        }
    }
}

TEST(MarketModel, HasRecentListingsWithShortHistoriesBesideFullOnes) {
    int under_30 = 0, under_200 = 0, full = 0;
    for (const SimAsset& asset : model_160().universe().assets()) {
        const std::size_t count = window_bars(model_160(), asset).size();
        // An asset without a listing entry counts as established and must have at least 200 bars.
        // Recent listings are sorted by length: 29 bars count as under 30, 30 to 199 as under 200,
        // and longer ones are not counted.
        if (!asset.listing) {
            EXPECT_GE(count, 200u) << asset.symbol;
            ++full;
        } else if (count < 30) {
            ++under_30;
        } else if (count < 200) {
            ++under_200;
        }
    }
    EXPECT_GE(under_30, 1);
    EXPECT_GE(under_200, 3);
    EXPECT_GT(full, 140);
}

TEST(MarketModel, PinnedRecentListingsHaveExactlyTheGivenHistory) {
    ListingSettings settings{7, 160, 1};
    // The given lengths go to the first two recent listings in universe order. The check for at
    // least three shows that pinning them does not replace the others.
    settings.recent_listing_bars = {29, 150};
    const MarketModel model(settings, SESSION);
    std::vector<std::size_t> counts;
    for (const SimAsset& asset : model.universe().assets()) {
        if (asset.listing) counts.push_back(window_bars(model, asset).size());
    }
    ASSERT_GE(counts.size(), 3u);
    EXPECT_EQ(counts[0], 29u);
    EXPECT_EQ(counts[1], 150u);
}

TEST(MarketModel, SplitAdjustmentRestatesPricesAndVolumesInTodaysShares) {
    int splits_seen = 0;
    for (const SimAsset& asset : model_160().universe().assets()) {
        if (!asset.split) continue;
        const std::vector<DailyRow> raw = window_bars(model_160(), asset, Adjustment::Raw);
        const std::vector<DailyRow> adjusted = window_bars(model_160(), asset, Adjustment::Split);
        ASSERT_EQ(raw.size(), adjusted.size());
        const PriceModel& prices = model_160().prices();
        // Split factors grow or shrink over time, and adjusting means dividing by today's factor
        // and multiplying by the one of the bar's day. With a factor of 1 then and 2 today, a raw
        // close of 100 becomes 50 and a volume of 1000 becomes 2000. Bars after the last split
        // keep their values.
        const double today = prices.split_factor(asset, prices.last_session());
        double largest_adjusted_move = 0.0;
        for (std::size_t i = 1; i < adjusted.size(); ++i) {
            // Log returns make rises and falls comparable in size. The split day is included,
            // since in adjusted prices it should look like any other day.
            largest_adjusted_move = std::max(largest_adjusted_move, std::abs(std::log(adjusted[i].close / adjusted[i - 1].close)));
        }
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const double then = prices.split_factor(asset, model_160().session_index(raw[i].day));
            // Prices are compared with a small tolerance for rounding, while volumes are whole
            // shares and must match exactly.
            EXPECT_NEAR(adjusted[i].close, raw[i].close * then / today, 1e-4);
            EXPECT_EQ(adjusted[i].volume, std::llround(static_cast<double>(raw[i].volume) * today / then));
            // A factor that differs from the previous bar's marks the first bar after a split. A
            // split outside the window never gets here, so splits_seen counts only those visible
            // in the data.
            if (i > 0 && then != prices.split_factor(asset, model_160().session_index(raw[i - 1].day))) {
                // The unadjusted closes jump at the split by more than any adjusted day moves.
                EXPECT_GT(std::abs(std::log(raw[i].close / raw[i - 1].close)), largest_adjusted_move) << asset.symbol;
                ++splits_seen;
            }
        }
    }
    EXPECT_GE(splits_seen, 3);
}

TEST(MarketModel, SnapshotBelongsToTheSessionAndMatchesItsBars) {
    for (const SimAsset& asset : model_160().universe().assets()) {
        for (const Feed feed : {Feed::Sip, Feed::DelayedSip, Feed::Iex}) {
            const SymbolSnapshot snapshot = model_160().snapshot(asset, feed);
            // Raw bars of the same feed are used because the snapshot's daily bar is unadjusted
            // and its volume depends on the feed.
            const std::vector<DailyRow> bars = model_160().daily_bars(asset, Adjustment::Raw, feed, WINDOW_START, OPEN_END);
            EXPECT_EQ(snapshot.daily_bar, bars.back()) << asset.symbol;
            // Only an asset whose history consists of the session's bar alone has no previous bar.
            EXPECT_EQ(snapshot.previous_daily_bar.has_value(), bars.size() > 1);
            EXPECT_GE(snapshot.latest_trade.time, new_york_time(SESSION, 9, 30));
            // The upper bound is strict: a trade stamped exactly 16:00 New York time would already
            // lie outside the regular session.
            EXPECT_LT(snapshot.latest_trade.time, new_york_time(SESSION, 16, 0));
            EXPECT_GE(snapshot.minute_bar.time, new_york_time(SESSION, 9, 30));
            EXPECT_GT(snapshot.latest_trade.price, 0.0);
            EXPECT_EQ(snapshot.minute_bar.close, snapshot.daily_bar.close);
        }
    }
}

TEST(MarketModel, SnapshotsOfAnEarlyCloseEndBeforeOnePm) {
    // The Friday after Thanksgiving, when the New York exchanges close at 13:00 instead of 16:00.
    const MarketModel model(7, 40, date("2025-11-28"), 0);
    for (const SimAsset& asset : model.universe().assets()) {
        EXPECT_LT(model.snapshot(asset, Feed::Sip).latest_trade.time, new_york_time(date("2025-11-28"), 13, 0)) << asset.symbol;
    }
}

TEST(MarketModel, IexSeesASmallShareOfTheVolume) {
    const SimAsset& asset = model_160().universe().assets()[0];
    const DailyRow sip = model_160().snapshot(asset, Feed::Sip).daily_bar;
    const DailyRow iex = model_160().snapshot(asset, Feed::Iex).daily_bar;
    EXPECT_EQ(iex.close, sip.close);
    // The feeds agree on the close but not on the volume: for 1,000,000 shares on the full feed,
    // this one must show fewer than 100,000, though never zero.
    EXPECT_LT(iex.volume, sip.volume / 10);
    EXPECT_GT(iex.volume, 0);
}

TEST(MarketModel, MovesAHolidayOrWeekendBackToTheTradingDayBefore) {
    EXPECT_EQ(MarketModel(7, 10, date("2025-12-25"), 0).session_date(), date("2025-12-24"));
    // June 15 is a Sunday, so the date moves back two days to Friday and not forward to Monday.
    EXPECT_EQ(MarketModel(7, 10, date("2025-06-15"), 0).session_date(), date("2025-06-13"));
    // This was a trading Monday, so the refusal does not come from a closed market. The next line
    // shows that a universe without assets is refused as well.
    EXPECT_THROW(MarketModel(7, 10, date("2018-12-31"), 0), std::invalid_argument);
    EXPECT_THROW(MarketModel(7, 0, SESSION, 0), std::invalid_argument);
}

TEST(MarketModel, WritesNewsAboutTheAssetMostRecentlyUpdatedFirst) {
    int stories = 0;
    for (const SimAsset& asset : model_160().universe().assets()) {
        const std::vector<NewsStory> news = model_160().news(asset);
        for (std::size_t i = 0; i < news.size(); ++i) {
            EXPECT_EQ(news[i].symbol, asset.symbol);
            EXPECT_FALSE(news[i].headline.empty());
            EXPECT_LE(news[i].created_at, new_york_time(SESSION, 23, 59));
            EXPECT_GE(news[i].updated_at, news[i].created_at);
            if (i > 0) {
                // Sorting goes by update time, not creation time, so an old story that was updated
                // late may come before a newer one. Equal times are allowed.
                EXPECT_GE(news[i - 1].updated_at, news[i].updated_at);
            }
        }
        stories += static_cast<int>(news.size());
    }
    // Single assets may have no news at all, as the loop accepts an empty list. The total still
    // has to exceed one story per asset on average.
    EXPECT_GT(stories, 160);
}

}  // namespace
}  // namespace corvane::market_sim
