/*
 * Turns the raw error text of a failed scan into what the user reads: a short cause, advice on
 * what to do next and a hint about the keys. The text is classified by the words and status
 * numbers in it, and the source of the credentials then decides which keys the wording names. All
 * functions are free of side effects, and the order of the checks matters where a text fits more
 * than one case.
 */
#include "corvane_pro/core/scan_failure_text.h"

#include <QRegularExpression>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

// "between $900.00 and $1,000.00", or "at or above $900.00" without a maximum.
std::string price_span(const ScanPreferences& preferences) {
    // The normalized copy is used for both ends of the range.
    const ScanPreferences range = preferences.normalized();
    const std::string low = "$" + format_fixed(range.min_price, 2, true);
    if (!range.max_price) return "at or above " + low;
    return "between " + low + " and $" + format_fixed(*range.max_price, 2, true);
}

}  // namespace

bool is_credential_failure(const QString& detail) {
    const QString lowered = detail.toLower();
    for (const char* hint : {"credential", "unauthorized", "forbidden"})
        if (lowered.contains(QString::fromLatin1(hint))) return true;
    // The statuses as numbers of their own: a port such as 54035 or a count such as 1401 is no key failure.
    static const QRegularExpression status(QStringLiteral("(^|[^0-9])40[13]($|[^0-9])"));
    // The groups around the number also accept the start and end of the text, so a bare "403"
    // matches as well as "(401)".
    return status.match(detail).hasMatch();
}

// The word "credential" is not among these hints: an error that merely mentions credentials gets
// the advice about keys, but not the statement that Alpaca rejected them.
bool is_key_rejection(const QString& detail) {
    const QString lowered = detail.toLower();
    for (const char* hint : {"401", "403", "unauthorized", "forbidden"})
        if (lowered.contains(QString::fromLatin1(hint))) return true;
    return false;
}

QString scan_failure_advice(const QString& detail, CredentialSource source) {
    const QString retained = QStringLiteral("The prior dashboard data has been retained. ");
    // Checked first, so a publishing error that also mentions a 403 gets the advice about keys.
    if (is_credential_failure(detail)) {
        if (source == CredentialSource::Environment)
            return retained + QStringLiteral(
                                  "Replace APCA_API_KEY_ID and APCA_API_SECRET_KEY in the environment, then "
                                  "start Corvane Pro again.");
        return retained + QStringLiteral("Open Settings > API Connections to review or replace your keys, then retry.");
    }
    // The scan itself went through; what failed was saving or building its results here.
    if (detail.startsWith(QStringLiteral("Post-scan publishing failed")))
        return retained + QStringLiteral("Run the scan again.");
    // Another program of ours (the app or corvane-cli) is scanning this per-user folder.
    if (detail.startsWith(QStringLiteral("Another Corvane Pro scan is running")))
        return retained + QStringLiteral("Wait for that scan to finish, then retry.");
    return retained + QStringLiteral("Check the connection and retry.");
}

QString scan_failure_cause(const QString& detail, CredentialSource source) {
    if (is_key_rejection(detail)) {
        switch (source) {
            case CredentialSource::Environment:
                return QStringLiteral("Alpaca rejected the API keys from the environment (APCA_API_KEY_ID).");
            case CredentialSource::Session:
                return QStringLiteral("Alpaca rejected the API keys entered for this session.");
            // Leaves the switch for the general sentence below it, which speaks of saved keys.
            case CredentialSource::Vault:
                break;
        }
        return QStringLiteral("Alpaca rejected the saved API keys.");
    }
    // Line breaks and runs of spaces become single spaces, which the searches for " Details:" and
    // ". " rely on.
    QString cause = detail.simplified();
    // The service's own answer and the technical details belong behind Show Details.
    for (const QString& marker :
         {QStringLiteral(" Details:"), QStringLiteral("{"), QStringLiteral("["), QStringLiteral("<")}) {
        // Each search works on the text already cut, so the earliest marker wins whatever the
        // order. "Request failed: {code} Details: x" shrinks to "Request failed: {code}", then to
        // "Request failed: ", and ends as "Request failed." once the colon is dropped and the full
        // stop added.
        const qsizetype at = cause.indexOf(marker);
        if (at >= 0) cause.truncate(at);
    }
    // The space is part of the search so that the point in "4.50" does not end the sentence; the +
    // 1 keeps the full stop.
    const qsizetype sentence_end = cause.indexOf(QStringLiteral(". "));
    if (sentence_end >= 0) cause.truncate(sentence_end + 1);
    cause = cause.trimmed();
    while (cause.endsWith(QLatin1Char(':')) || cause.endsWith(QLatin1Char(','))) cause.chop(1);
    constexpr qsizetype MOST = 140;
    if (cause.size() > MOST) {
        // Cuts at the last space up to position 140. If that space is at 40 or before, too little
        // would remain, so the text is cut at 140 even inside a word. With the ellipsis the result
        // has at most 141 characters.
        const qsizetype space = cause.lastIndexOf(QLatin1Char(' '), MOST);
        cause = cause.left(space > 40 ? space : MOST) + QStringLiteral("\u2026");
    }
    // Reached, for example, when the detail starts with "{" and the cut left nothing.
    if (cause.isEmpty()) return QStringLiteral("The scan stopped with an error.");
    if (!cause.endsWith(QLatin1Char('.')) && !cause.endsWith(QChar(0x2026))) cause += QLatin1Char('.');
    return cause;
}

QString credential_hint(CredentialSource source) {
    if (source == CredentialSource::Environment)
        return QStringLiteral(
            "Alpaca rejected the keys from the environment. Replace APCA_API_KEY_ID and APCA_API_SECRET_KEY.");
    return QStringLiteral(
        "Alpaca rejected the saved credentials. Open Settings > API Connections and enter the current keys.");
}

std::string no_stocks_in_range_text(const ScanPreferences& range, const std::string& market) {
    // With a minimum of 5 and no maximum this reads "No stocks at or above $5.00 in", followed by
    // the market's name.
    return "No stocks " + price_span(range) + " in " + market + ". Widen the price range and scan again.";
}

}  // namespace corvane
