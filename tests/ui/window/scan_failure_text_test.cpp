// The words of a scan that did not publish: key advice only for key failures, and the
// information for a price range without stocks.
#include <gtest/gtest.h>

#include "corvane_pro/core/window.h"

namespace corvane {
namespace {

TEST(ScanFailureAdvice, KeyAdviceOnlyWhenTheKeysAreTheCause) {
    const QString keys = QStringLiteral(
        "The prior dashboard data has been retained. Open Settings > API Connections to review or replace your keys, then retry.");
    const QString connection = QStringLiteral("The prior dashboard data has been retained. Check the connection and retry.");
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("HTTP 401: Alpaca rejected the saved API key and secret. unauthorized."), keys},
        {QStringLiteral("HTTP 403: forbidden"), keys},
        {QStringLiteral("Alpaca credentials are required to run a live scan."), keys},
        {QStringLiteral("Unauthorized"), keys},
        {QStringLiteral("Could not reach Alpaca: Couldn't connect to server"), connection},
        {QStringLiteral("Could not reach Alpaca: Could not connect to 127.0.0.1:54035: Couldn't connect to server"),
         connection},
        {QStringLiteral("Only 1401 of 4030 symbols had at least 30 daily bars"), connection},
        {QStringLiteral("Alpaca answered 403"), keys},
        {QStringLiteral("HTTP 429: too many requests"), connection},
        {QStringLiteral("Alpaca response could not be processed: Operation timed out"), connection},
        {QStringLiteral("Post-scan publishing failed (OSError): disk full"),
         QStringLiteral("The prior dashboard data has been retained. Run the scan again.")},
        {QStringLiteral("Another Corvane Pro scan is running (process 4242)."),
         QStringLiteral("The prior dashboard data has been retained. Wait for that scan to finish, then retry.")},
    };
    for (const auto& [detail, advice] : cases) {
        EXPECT_EQ(scan_failure_advice(detail), advice) << detail.toStdString();
        EXPECT_EQ(is_credential_failure(detail), advice == keys) << detail.toStdString();
    }
}

TEST(ScanFailureAdvice, AnEmptyRangeNamesTheRangeAndTheMarket) {
    EXPECT_EQ(no_stocks_in_range_text({900.0, 1000.0}, "NASDAQ"),
              "No stocks between $900.00 and $1,000.00 in NASDAQ. Widen the price range and scan again.");
    EXPECT_EQ(no_stocks_in_range_text({1500.0, std::nullopt}, "NASDAQ + NYSE"),
              "No stocks at or above $1,500.00 in NASDAQ + NYSE. Widen the price range and scan again.");
}

}  // namespace
}  // namespace corvane
