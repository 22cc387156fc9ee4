// How the news list names a story's source: the service sends lower-case identifiers
// ("benzinga"), the list shows the publisher's own spelling. Pure; any thread.
#pragma once

#include <QString>

namespace corvane {

// "Benzinga" for "benzinga", "GlobeNewswire" for "globenewswire"; another lower-case identifier
// is capitalised word by word ("market_news" gives "Market News"); text already in mixed case
// is kept as it is.
QString news_source_name(const QString& source);

}  // namespace corvane
