/*
 * Turns a source identifier into a display name, trying the known publishers first, then keeping
 * text with capitals, then capitalising word by word.
 */
#include "corvane_pro/dialogs/news_source_names.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <utility>

namespace corvane {

namespace {

// Publishers Alpaca's news carries, as they write their own names.
constexpr std::array<std::pair<const char*, const char*>, 8> KNOWN_SOURCES = {{
    {"benzinga", "Benzinga"},
    {"globenewswire", "GlobeNewswire"},
    {"businesswire", "Business Wire"},
    {"prnewswire", "PR Newswire"},
    {"accesswire", "ACCESSWIRE"},
    {"marketwatch", "MarketWatch"},
    {"seekingalpha", "Seeking Alpha"},
    {"reuters", "Reuters"},
}};

}  // namespace

QString news_source_name(const QString& source) {
    const QString text = source.trimmed();
    for (const auto& [id, name] : KNOWN_SOURCES)
        if (text.compare(QLatin1String(id), Qt::CaseInsensitive) == 0) return QString::fromLatin1(name);
    if (text != text.toLower()) return text;
    static const QRegularExpression SEPARATORS(QStringLiteral("[\\s_-]+"));
    // Skipping empty parts keeps word[0] valid below: "_market__news" splits into "market" and
    // "news", and blank input gives no words and an empty name.
    QStringList words = text.split(SEPARATORS, Qt::SkipEmptyParts);
    for (QString& word : words) word[0] = word[0].toUpper();
    return words.join(QLatin1Char(' '));
}

}  // namespace corvane
