// Links to the external charting site's chart page for a scan row: the site's address is a
// deployment setting, the page path and query key are fixed, and the symbol carries the
// site's exchange prefix where it has one. Pure functions; any thread.
#pragma once

#include <QUrl>
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// Listing exchange (trimmed, upper-cased) to the chart site's exchange prefix.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 5> CHART_EXCHANGE_PREFIXES{{
    {"NASDAQ", "NASDAQ"},
    {"NYSE", "NYSE"},
    {"NYSE AMERICAN", "AMEX"},
    {"NYSE ARCA", "AMEX"},
    {"BATS", "CBOE"},
}};

inline constexpr const char* DEFAULT_CHART_SITE = "https://www.tradingview.com";

// Scheme and host of the chart site: CORVANE_CHART_SITE_URL when set and non-empty (a
// trailing "/" dropped), else DEFAULT_CHART_SITE.
std::string chart_site_address();

// The prefix for an exchange text, or empty text when the site has none for it.
std::string chart_exchange_prefix(std::string_view exchange);

// "AMEX:SPY" when the exchange has a prefix, else the upper-cased symbol alone.
std::string chart_symbol(std::string_view symbol, std::string_view exchange);

// "{site}/chart/?symbol={chart symbol}".
QUrl chart_page_url(std::string_view symbol, std::string_view exchange, const std::string& site = chart_site_address());

}  // namespace corvane
