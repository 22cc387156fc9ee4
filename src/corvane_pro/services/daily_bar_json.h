// Conversion between the market-data service's bar objects ({"t","o","h","l","c","v","n","vw"})
// and compact DailyBar records. Kept apart from daily_bar.h so the engines that only compute
// on bars do not pull in the JSON library. Pure functions; any thread.
#pragma once

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

// The bar's time text trimmed; prices, volume and VWAP read as reals (numbers, numeric text,
// true/false as 1/0); the trade count as a whole number (12 and 12.0 are 12; 12.5 and "12.5"
// are not). A value that is missing, null or unreadable stays absent. Anything but an object
// gives an empty bar.
DailyBar bar_from_json(const Json& bar);

// The service's form, absent values as null.
Json bar_to_json(const DailyBar& bar);

// A real as the cache stores it: absent when missing or not finite.
double bar_real(const Json& value);
// A whole number as the cache stores it: NO_TRADE_COUNT when it does not read as one.
std::int64_t bar_whole_number(const Json& value);
// The same readings of a text value, for readers that see the text before any JSON value.
double bar_real_from_text(const std::string& text);
std::int64_t bar_whole_number_from_text(const std::string& text);

}  // namespace corvane
