// What the window says about the data on show: the dashboards' market-data status line and
// the updated chip.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QRegularExpression>
#include <QTimeZone>

#include "corvane_pro/core/window.h"
#include "corvane_pro/models/morning.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/utils/datetime_format.h"
#include "corvane_pro/utils/paths.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

// Gives each test its own empty data directory, so a window shows the sample unless the test saves
// a scan before building it.
class DataStatus : public ::testing::Test {
protected:
    // The status line of one installed dashboard.
    QLabel* status_line(const CorvaneMainWindow& window, const char* screen) const {
        QWidget* widget = window.router()->screen(QString::fromLatin1(screen));
        // A screen that is not installed and a screen without the label both come back as null, so
        // callers assert on the pointer before reading the text.
        return widget == nullptr ? nullptr : widget->findChild<QLabel*>(QStringLiteral("headerMarketDataStatus"));
    }

    test::TempDir dir;
    test::ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    CredentialStore store{std::make_shared<test::InMemoryVault>()};
};

TEST_F(DataStatus, TheSampleSaysSoOnBothDashboardsAndTheUpdatedChipShowsItsTime) {
    CorvaneMainWindow window(&store);
    ASSERT_TRUE(window._showing_sample());
    for (const char* screen : {"morning", "command_center"}) {
        QLabel* line = status_line(window, screen);
        ASSERT_NE(line, nullptr) << screen;
        EXPECT_EQ(line->text(), QStringLiteral("SAMPLE DATA \u2014 run a live scan for your market"));
        // A dynamic property that was never set reads as false, so true here proves that the line
        // was marked as sample data.
        EXPECT_TRUE(line->property("sample").toBool());
    }
    // The chip says when the dashboards were loaded, on this computer's clock and with its zone
    // (the tests' clock is UTC); the data's own time is the headers'.
    const QString chip = window.status().updated_chip()->text();
    // The anchors make the pattern cover the whole chip, so extra text before or after the time
    // fails too.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Updated: \\d\\d:\\d\\d:\\d\\d [AP]M UTC$")).match(chip).hasMatch())
        << chip.toStdString();
    // A later stamp (a failed scan, say) leaves the time of the load alone.
    const QString updated = window.status().updated_chip()->text();
    window._stamp_status(QStringLiteral("failed \u2014 cached data retained"));
    EXPECT_EQ(window.status().updated_chip()->text(), updated);
}

TEST_F(DataStatus, ASavedScanShowsItsFeedAndCompletionInsteadOfTheSampleLabel) {
    Json payload = read_json_file(bundled_data_path("vorncore.sample.json"));
    // The content is the bundled sample, unchanged. Only its place, the live file, makes the
    // window treat it as a real scan.
    write_json_atomic(writable_data_path("vorncore.live.json"), payload);
    CorvaneMainWindow window(&store);
    ASSERT_FALSE(window._showing_sample());
    QLabel* line = status_line(window, "morning");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->text().startsWith(QStringLiteral("MARKET DATA: "))) << line->text().toStdString();
    // The scan's own time reads in ET while the chip checked below ends in UTC, which shows that
    // the two come from different clocks: completion of the scan and loading of the window.
    EXPECT_NE(line->text().indexOf(QStringLiteral("  \u2022  SCAN COMPLETED: Sunday, December 20, 2026  4:57 PM ET")), -1)
        << line->text().toStdString();
    EXPECT_FALSE(line->property("sample").toBool());
    EXPECT_TRUE(window.status().updated_chip()->text().endsWith(QStringLiteral(" UTC")))
        << window.status().updated_chip()->text().toStdString();
}

TEST(DataTime, TheUpdatedChipsTimeSaysItsZone) {
    const QDateTime utc(QDate(2026, 12, 20), QTime(21, 57, 3), QTimeZone::utc());
    // 21:57:03 on the 24-hour clock becomes 09:57:03 PM. New York is five hours behind UTC in
    // December, so the same instant reads 16:57:03 there, or 04:57:03 PM EST.
    EXPECT_EQ(status_clock_text(utc), QStringLiteral("09:57:03 PM UTC"));
    const QTimeZone new_york("America/New_York");
    // The zone comes from the system's time zone data; where that is lacking the object is invalid
    // and the conversions below would mean nothing.
    ASSERT_TRUE(new_york.isValid());
    EXPECT_EQ(status_clock_text(utc.toTimeZone(new_york)), QStringLiteral("04:57:03 PM EST"));
    // A July date in the same zone falls in daylight time, so the abbreviation has to follow the
    // date and cannot be fixed per zone.
    EXPECT_EQ(clock_zone_text(QDateTime(QDate(2026, 7, 1), QTime(9, 0), new_york)), "EDT");
}

TEST(DataTime, TheStatusLineNamesTheFeedAndTheScanTime) {
    MorningIntelligenceData data;
    data.market_data_feed_label = "15-MINUTE DELAYED SIP";
    data.generated_date = "Friday, July 17, 2026";
    data.generated_time = "6:42 AM ET";
    const MarketDataStatus live = market_data_status(data, false);
    EXPECT_EQ(live.text, QStringLiteral("MARKET DATA: 15-MINUTE DELAYED SIP  \u2022  SCAN COMPLETED: Friday, July 17, 2026  6:42 AM ET"));
    EXPECT_EQ(live.tooltip, QStringLiteral("Market-data access depends on the user's Alpaca subscription."));
    EXPECT_FALSE(live.sample);
    // Same data as above, so the flag alone decides: with true, the feed, date and time are left
    // out of the text.
    const MarketDataStatus sample = market_data_status(data, true);
    EXPECT_EQ(sample.text, QStringLiteral("SAMPLE DATA \u2014 run a live scan for your market"));
    EXPECT_TRUE(sample.sample);
}

}  // namespace
}  // namespace corvane
