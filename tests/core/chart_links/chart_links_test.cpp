/*
 * Checks how a stock symbol and its exchange become a chart page address. The exchange picks a
 * prefix, the prefixed symbol becomes the only query item, and the site comes from an argument or
 * an environment setting with a built-in default.
 */
#include "corvane_pro/services/chart_links.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include "support/temp_dir.h"

namespace corvane {
namespace {

struct ChartCase {
    const char* symbol;
    const char* exchange;
    const char* chart_symbol;
};

TEST(ChartLinks, QualifiesTheSymbolWithTheSitesExchangePrefix) {
    const std::vector<ChartCase> cases = {
        {"AAPL", "NASDAQ", "NASDAQ:AAPL"},
        {"IBM", "NYSE", "NYSE:IBM"},
        {"SPY", "NYSE Arca", "AMEX:SPY"},
        {"UEC", "NYSE American", "AMEX:UEC"},
        {"CBOE", "BATS", "CBOE:CBOE"},
        {"msft", "  nasdaq  ", "NASDAQ:MSFT"},
        {"ABC", "", "ABC"},
        {"XYZ", "OTC", "XYZ"},
        {"brk.b", "NYSE MKT", "BRK.B"},
    };
    // Exchanges without a known prefix, such as OTC or an empty one, leave the bare symbol in
    // upper case.
    for (const auto& [symbol, exchange, expected] : cases)
        EXPECT_EQ(chart_symbol(symbol, exchange), expected) << exchange;
}

TEST(ChartLinks, TheChartPageCarriesTheSymbolAsItsOneQueryItem) {
    EXPECT_EQ(chart_page_url("SPY", "NYSE Arca", "https://charts.example").toString(),
              QStringLiteral("https://charts.example/chart/?symbol=AMEX:SPY"));
    // A symbol with a query delimiter in it stays one value.
    const QUrl odd = chart_page_url("A&B=C", "", "https://charts.example");
    // Unless & and = are escaped, the address would split into a second item.
    EXPECT_EQ(QUrlQuery(odd).queryItemValue(QStringLiteral("symbol"), QUrl::FullyDecoded), QStringLiteral("A&B=C"));
    EXPECT_EQ(QUrlQuery(odd).queryItems().size(), 1);
}

TEST(ChartLinks, TheSiteIsADeploymentSetting) {
    {
        test::ScopedEnv unset("CORVANE_CHART_SITE_URL", std::nullopt);
        EXPECT_EQ(chart_site_address(), DEFAULT_CHART_SITE);
        EXPECT_EQ(chart_page_url("AAPL", "NASDAQ").toString(),
                  QStringLiteral("https://www.tradingview.com/chart/?symbol=NASDAQ:AAPL"));
    }
    // Blanks and the final slash are removed, since the page path brings its own leading slash.
    test::ScopedEnv local("CORVANE_CHART_SITE_URL", " http://127.0.0.1:8123/ ");
    EXPECT_EQ(chart_site_address(), "http://127.0.0.1:8123");
}

}  // namespace
}  // namespace corvane
