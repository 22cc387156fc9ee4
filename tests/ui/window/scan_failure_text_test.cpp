// The words of a scan that did not publish: key advice only for key failures, and the
// information for a price range without stocks.
#include "corvane_pro/core/scan_failure_text.h"

#include <gtest/gtest.h>

#include "corvane_pro/core/window.h"

namespace corvane {
namespace {

// Tables of error details and the exact words expected for them, run against plain functions
// without a window or fixture. The same detail feeds several of them: scan_failure_advice says
// what to do next, scan_failure_cause shortens it to one line, and is_credential_failure decides
// whether the keys are to blame. A CredentialSource changes the wording, because keys taken from
// the environment cannot be replaced in Settings. The last test covers a scan that failed only
// because its price range held no stocks.
TEST(ScanFailureAdvice, KeyAdviceOnlyWhenTheKeysAreTheCause) {
    const QString keys = QStringLiteral(
        "The prior dashboard data has been retained. Open Settings > API Connections to review or replace your keys, then retry.");
    const QString connection = QStringLiteral("The prior dashboard data has been retained. Check the connection and retry.");
    // Several rows are near misses. "1401 of 4030 symbols" contains the digits 401 and 403, and
    // port 54035 contains 403, yet neither is a key failure, so a code counts only as a number of
    // its own. "Alpaca answered 403" does count, without the HTTP prefix, and so does
    // "Unauthorized" without any number. A full disk and a second running scan get their own
    // advice, since checking the connection would not help.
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
        // Derives the expected answer from the same row, so the advice and the credential check
        // cannot drift apart.
        EXPECT_EQ(is_credential_failure(detail), advice == keys) << detail.toStdString();
    }
}

TEST(ScanFailureAdvice, KeysFromTheEnvironmentAreReplacedThere) {
    const QString detail = QStringLiteral("HTTP 401: Alpaca rejected the saved API key and secret. unauthorized.");
    EXPECT_EQ(scan_failure_advice(detail, CredentialSource::Environment),
              QStringLiteral("The prior dashboard data has been retained. Replace APCA_API_KEY_ID and APCA_API_SECRET_KEY in "
                             "the environment, then start Corvane Pro again."));
    // Keys of the session are treated as in the call without a source: the advice still leads to
    // Settings.
    EXPECT_EQ(scan_failure_advice(detail, CredentialSource::Session), scan_failure_advice(detail));
    EXPECT_EQ(credential_hint(CredentialSource::Vault),
              QStringLiteral("Alpaca rejected the saved credentials. Open Settings > API Connections and enter the current keys."));
    // indexOf gives -1 when the word is absent. Keys from the environment were not saved by the
    // application, so the hint must not call them saved.
    EXPECT_EQ(credential_hint(CredentialSource::Environment).indexOf(QStringLiteral("saved")), -1);
}

TEST(ScanFailureCause, OneShortLineWithoutTheServicesAnswer) {
    // The service's JSON never reaches the line: "HTTP 500: {...}" becomes "HTTP 500.", and a
    // detail that is nothing but JSON falls back to a general sentence. A longer message keeps
    // only its first sentence. The result ends in one full stop, added to "disk full" but not
    // doubled where the detail already has one.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("HTTP 401: Alpaca rejected the saved API key and secret. {\"message\": \"unauthorized.\"}"),
         QStringLiteral("Alpaca rejected the saved API keys.")},
        {QStringLiteral("HTTP 403: forbidden"), QStringLiteral("Alpaca rejected the saved API keys.")},
        {QStringLiteral("Could not reach Alpaca: Couldn't connect to server"),
         QStringLiteral("Could not reach Alpaca: Couldn't connect to server.")},
        {QStringLiteral("Alpaca's market-data service kept failing during the snapshot download: AAPL. Please try the scan "
                        "again later. Details: HTTP 500: {\"code\": 50010000}"),
         QStringLiteral("Alpaca's market-data service kept failing during the snapshot download: AAPL.")},
        {QStringLiteral("HTTP 500: {\"code\": 50010000, \"message\": \"internal server error\"}"), QStringLiteral("HTTP 500.")},
        {QStringLiteral("{\"message\": \"x\"}"), QStringLiteral("The scan stopped with an error.")},
        {QStringLiteral("Alpaca credentials are required to run a live scan."),
         QStringLiteral("Alpaca credentials are required to run a live scan.")},
        {QStringLiteral("Post-scan publishing failed (OSError): disk full"),
         QStringLiteral("Post-scan publishing failed (OSError): disk full.")},
    };
    for (const auto& [detail, cause] : cases) EXPECT_EQ(scan_failure_cause(detail), cause) << detail.toStdString();

    // 24 characters of text and 60 times 5 of symbols make 324, far over the limit, and the symbol
    // list has no space at which to break.
    const QString list = QStringLiteral("No usable snapshots for ") + QStringLiteral("ABCD,").repeated(60);
    const QString cut = scan_failure_cause(list);
    // The bound leaves room for 140 characters and the ellipsis, which is a single character.
    EXPECT_LE(cut.size(), 141);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    // Here the line names the variable to look at, where the default wording speaks of saved keys.
    EXPECT_EQ(scan_failure_cause(QStringLiteral("HTTP 401: unauthorized"), CredentialSource::Environment),
              QStringLiteral("Alpaca rejected the API keys from the environment (APCA_API_KEY_ID)."));
}

TEST(ScanFailureAdvice, AnEmptyRangeNamesTheRangeAndTheMarket) {
    // Prices carry two decimals and a thousands separator, so 1000.0 reads $1,000.00.
    EXPECT_EQ(no_stocks_in_range_text({900.0, 1000.0}, "NASDAQ"),
              "No stocks between $900.00 and $1,000.00 in NASDAQ. Widen the price range and scan again.");
    // Without an upper limit the sentence changes to "at or above" and does not invent an end for
    // the range.
    EXPECT_EQ(no_stocks_in_range_text({1500.0, std::nullopt}, "NASDAQ + NYSE"),
              "No stocks at or above $1,500.00 in NASDAQ + NYSE. Widen the price range and scan again.");
}

}  // namespace
}  // namespace corvane
