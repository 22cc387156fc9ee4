/*
 * Builds the chart page address for a symbol. chart_page_url takes its query value from
 * chart_symbol, which puts the result of chart_exchange_prefix before the symbol.
 */
#include "corvane_pro/services/chart_links.h"

#include <QUrlQuery>
#include <cstdlib>

#include "corvane_pro/utils/text.h"

namespace corvane {

std::string chart_site_address() {
    const char* value = std::getenv("CORVANE_CHART_SITE_URL");
    std::string site = value != nullptr ? trim_whitespace(value) : std::string();
    // A variable holding only blanks counts as unset. The loop below drops all trailing slashes,
    // not just one.
    if (site.empty()) site = DEFAULT_CHART_SITE;
    while (!site.empty() && site.back() == '/') site.pop_back();
    return site;
}

std::string chart_exchange_prefix(std::string_view exchange) {
    const std::string key = to_upper_ascii(trim_whitespace(exchange));
    // The match is exact once trimmed and upper-cased: " Nyse Arca " finds AMEX, while "ARCA"
    // finds nothing.
    for (const auto& [name, prefix] : CHART_EXCHANGE_PREFIXES)
        if (name == key) return std::string(prefix);
    return {};
}

std::string chart_symbol(std::string_view symbol, std::string_view exchange) {
    const std::string upper = to_upper_ascii(trim_whitespace(symbol));
    const std::string prefix = chart_exchange_prefix(exchange);
    return prefix.empty() ? upper : prefix + ":" + upper;
}

QUrl chart_page_url(std::string_view symbol, std::string_view exchange, const std::string& site) {
    // A site passed in must have no trailing slash, or the path would begin with two.
    QUrl url(QString::fromStdString(site + "/chart/"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("symbol"), QString::fromStdString(chart_symbol(symbol, exchange)));
    url.setQuery(query);
    return url;
}

}  // namespace corvane
