// Turns asset lists from outside services into MarketAsset records: exchange aliases, the
// asset-class rule and one adapter per source. The adapters never fail on a record; records
// that cannot be placed are dropped. Pure; any thread.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/universe/models.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// Alias text (trimmed, upper case) to exchange.
extern const std::map<std::string, Exchange, std::less<>> EXCHANGE_ALIASES;

// The exchange whose alias is the value's text, trimmed and upper-cased (null counts as
// empty); nothing when no alias matches.
std::optional<Exchange> normalize_exchange(const Json& value);

// The first of ETF, ADR, Crypto, REIT whose fragments occur anywhere in "{name} {type hint}"
// upper-cased; Common Stock otherwise.
AssetClass classify_asset(std::string_view name, std::string_view type_hint);

// Each takes a JSON array of records (anything else yields nothing) and keeps input order.
std::vector<MarketAsset> from_alpaca(const Json& records);
std::vector<MarketAsset> from_finnhub(const Json& records);
std::vector<MarketAsset> from_alpaca_crypto(const Json& records);

}  // namespace corvane
