/*
 * Turns a scan payload into the texts of the results window and the suggested name for saved
 * copies. The functions keep no state between calls and look up what they need in the payload
 * again. ResultsPayloadKind::of classifies the payload first, and the title, summary, unavailable
 * list and file name branch on its answer. Absent facts lead to a fallback text, a zero count or
 * an empty string, so an incomplete payload still yields a window.
 */
#include "corvane_pro/dialogs/full_scan_results_texts.h"

#include <QStringList>
#include <cstdint>
#include <string>

#include "corvane_pro/services/market_time.h"
#include "corvane_pro/services/scan_export.h"
#include "corvane_pro/utils/json_lookup.h"
#include "corvane_pro/utils/lenient_number.h"
#include "corvane_pro/utils/numeric.h"
#include "corvane_pro/utils/value_text.h"

namespace corvane {

namespace {

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Returns an empty object when the member is absent or not an object, so lookups can be chained
// without null checks. EMPTY is static because a reference to it is returned; otherwise the
// reference points into the payload and lives no longer than it.
const Json& object_member(const Json& payload, std::string_view key) {
    static const Json EMPTY = Json::object();
    const Json* member = optional_member(payload, key);
    return member != nullptr && member->is_object() ? *member : EMPTY;
}

// The first given value of `key` in "market_data", then of `market_key` in "market".
const Json* market_fact(const Json& payload, std::string_view key, std::string_view market_key) {
    if (const Json* value = given_member(object_member(payload, "market_data"), key)) return value;
    return given_member(object_member(payload, "market"), market_key);
}

// Empty text stands for a value that was not given, and callers use isEmpty to move on to their
// next choice.
QString given_text(const Json& object, std::string_view key) {
    const Json* value = given_member(object, key);
    return value != nullptr ? text_of(value_text(*value)) : QString();
}

std::size_t row_count(const Json& payload) {
    const Json* rows = optional_member(payload, "scanner_results");
    return rows != nullptr && rows->is_array() ? rows->size() : 0;
}

// The cast drops any fraction: 1234.7 is counted as 1234.
QString count_text(double value) { return text_of(format_thousands(static_cast<std::int64_t>(value))); }

}  // namespace

// The braces fill the members by position, so this order must match the struct. is_string comes
// before get_ref, which throws on other types. The mere presence of "activity_view" sets the
// second flag, whatever its text.
ResultsPayloadKind ResultsPayloadKind::of(const Json& payload) {
    const Json* scan_type = optional_member(payload, "scan_type");
    return {scan_type != nullptr && scan_type->is_string() &&
                scan_type->get_ref<const std::string&>() == "portfolio_favorites",
            given_member(payload, "activity_view") != nullptr,
            given_text(payload, "activity_view") == QStringLiteral("since_last_scan")};
}

QString results_window_title(const Json& payload) {
    const ResultsPayloadKind kind = ResultsPayloadKind::of(payload);
    // The activity view is tested before the Corvane List here and in the summary, so it wins if a
    // payload is both; results_copy_stem tests them the other way round.
    if (kind.activity_view) {
        QString title = given_text(payload, "activity_view_title");
        if (title.isEmpty()) title = given_text(payload, "activity_view");
        return title + QStringLiteral(" \u2014 Full Scan Results");
    }
    if (kind.corvane_list) return QStringLiteral("Corvane List Scan Results");
    return QStringLiteral("Full Scan Results");
}

QString results_summary_text(const Json& payload) {
    const ResultsPayloadKind kind = ResultsPayloadKind::of(payload);
    if (kind.activity_view) {
        const QString summary = given_text(payload, "activity_view_summary");
        return summary.isEmpty() ? QStringLiteral("Filtered scan results") : summary;
    }
    const auto rows = static_cast<double>(row_count(payload));
    const Json& market = object_member(payload, "market");
    // The row count is the fallback total. With 120 rows, no "universe_symbols_checked" and 850 in
    // "stocks_analyzed", a full scan reads "120 analyzed candidates from 850 exchange symbols";
    // with neither, it reads "from 120".
    double total = rows;
    for (const char* key : {"universe_symbols_checked", "stocks_analyzed"}) {
        const Json* value = optional_member(market, key);
        const double number = value != nullptr ? lenient_number(*value) : 0.0;
        // Zero counts as unknown, so the loop goes on to the next key.
        if (number != 0.0) {
            total = number;
            break;
        }
    }
    const QString tail =
        kind.corvane_list ? QStringLiteral(" saved Corvane List symbols") : QStringLiteral(" exchange symbols");
    const QString head =
        kind.corvane_list ? QStringLiteral(" results from ") : QStringLiteral(" analyzed candidates from ");
    return count_text(rows) + head + count_text(total) + tail;
}

QString data_status_text(const Json& payload) {
    const Json* feed = market_fact(payload, "feed_label", "market_data_feed_label");
    const Json* completed = given_member(object_member(payload, "market_data"), "scan_completed_at");
    if (completed == nullptr) completed = given_member(payload, "generated_at");
    const Json* stale = optional_member(object_member(payload, "market_data"), "stale_price_count");
    // "market" is consulted when "market_data" has no count, not when its count is 0, so an
    // explicit 0 there stands.
    if (stale == nullptr) stale = optional_member(object_member(payload, "market"), "stale_price_count");
    const auto stale_count = static_cast<std::int64_t>(stale != nullptr ? lenient_number(*stale) : 0.0);

    QString text = QStringLiteral("MARKET DATA: ") +
                   (feed != nullptr ? text_of(value_text(*feed)) : QStringLiteral("MARKET DATA FEED UNAVAILABLE")) +
                   QStringLiteral("  \u2022  SCAN COMPLETED: ") +
                   text_of(market_display_time(completed != nullptr ? value_text(*completed) : std::string()));
    // A count of 0 adds nothing, 1 adds "1 PRICE MARKED STALE" and 3 adds "3 PRICES MARKED STALE",
    // followed by the request to verify.
    if (stale_count != 0) {
        text += QStringLiteral("  \u2022  ") + text_of(format_thousands(stale_count)) +
                (stale_count == 1 ? QStringLiteral(" PRICE") : QStringLiteral(" PRICES")) +
                QStringLiteral(" MARKED STALE \u2014 VERIFY");
    }
    return text;
}

QString results_disclaimer_text(const Json& payload) {
    const Json* disclaimer = market_fact(payload, "disclaimer", "market_data_disclaimer");
    if (disclaimer != nullptr) return text_of(value_text(*disclaimer));
    return QStringLiteral(
        "Prices reflect the data available when the scan was performed. Verify current prices with your broker.");
}

// Empty text tells _build_labels to create no label. For a Corvane List payload with the symbols
// AAA and BBB the result is "No usable scan data: AAA, BBB".
QString unavailable_symbols_text(const Json& payload) {
    if (!ResultsPayloadKind::of(payload).corvane_list) return {};
    const Json* symbols = optional_member(payload, "unavailable_symbols");
    if (symbols == nullptr || !symbols->is_array() || symbols->empty()) return {};
    QStringList names;
    for (const Json& symbol : *symbols) names << text_of(value_text(symbol));
    return QStringLiteral("No usable scan data: ") + names.join(QStringLiteral(", "));
}

QString results_copy_stem(const Json& payload) {
    const ResultsPayloadKind kind = ResultsPayloadKind::of(payload);
    if (kind.corvane_list) return QStringLiteral("CorvanePro_Corvane_List");
    // Spaces become underscores in the market name but not in the view name below; "New York"
    // gives "CorvanePro_New_York_FullScan".
    const QString market = text_of(export_market_name(payload)).replace(QLatin1Char(' '), QLatin1Char('_'));
    if (!kind.activity_view) return QStringLiteral("CorvanePro_") + market + QStringLiteral("_FullScan");
    QString view = given_text(payload, "activity_export_stem");
    if (view.isEmpty()) view = given_text(payload, "activity_view");
    // A suggested name must stay one file name inside the folder it is suggested in.
    view.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('\\'), QLatin1Char('-'));
    return QStringLiteral("CorvanePro_") + market + QLatin1Char('_') + view;
}

// The extension must include its dot. With ".xlsx", "Scan.XLSX" is kept as typed, while "scan.csv"
// becomes "scan.csv.xlsx" because other endings are not replaced.
QString with_extension(const QString& path, const QString& extension) {
    return path.endsWith(extension, Qt::CaseInsensitive) ? path : path + extension;
}

}  // namespace corvane
