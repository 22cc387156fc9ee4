// Times in market data: reading ISO 8601 texts as the market-data service and our own payloads
// write them, writing the payload's time texts, and the New York regular-session clock that
// decides whether a price can be stale. Pure functions; any thread (each call that needs the
// New York zone builds its own QTimeZone, so nothing is shared between threads).
#pragma once

#include <QDateTime>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// A moment in UTC with microsecond resolution (the resolution market timestamps are kept to).
using MarketTime = std::chrono::sys_time<std::chrono::microseconds>;

struct IsoDateTime {
    MarketTime utc;                                  // the moment (wall time as UTC when no offset)
    std::optional<std::chrono::seconds> utc_offset;  // as written; none for a text without offset

    bool operator==(const IsoDateTime&) const = default;
};

// An ISO 8601 date or date and time: "YYYY-MM-DD" or "YYYYMMDD", then optionally "T" or a blank
// and "HH", "HH:MM", "HH:MM:SS" (or "HHMM", "HHMMSS") with a fraction of any length after "." or
// "," (digits past the sixth are dropped), then optionally an offset "Z", "±HH", "±HH:MM",
// "±HHMM" or "±HH:MM:SS[.ffffff]". Nothing for any other text.
std::optional<IsoDateTime> parse_iso_datetime(std::string_view text);

// The market-data service's timestamp rule: the text trimmed, every "Z" read as "+00:00", a time
// without offset taken as UTC. Nothing for an empty or unreadable text; a value that is not a
// JSON string has no timestamp.
std::optional<MarketTime> parse_market_timestamp(const Json& value);
std::optional<MarketTime> parse_market_time_text(std::string_view text);

// "YYYY-MM-DDTHH:MM:SS.ffffff±HH:MM" of a moment in its own time zone; the fraction is left out
// when zero, and the offset carries ":SS" only when it has seconds.
std::string format_iso_datetime(const QDateTime& moment);
std::string format_iso_datetime(MarketTime moment);  // in UTC, "+00:00"

MarketTime to_market_time(const QDateTime& moment);

// A stored timestamp as the results views show it: a text with a zone offset ("Z" is UTC) on
// New York's clock, "Jan 05, 2026 09:30:12 AM ET"; "Unavailable" for an empty text; a time
// without offset, or any text that is not a timestamp, unchanged.
std::string market_display_time(std::string_view text);

// Whether `now` is on a Monday to Friday from 9:00 to 15:59 in America/New_York, by whole hours
// (market holidays are not considered). Throws std::runtime_error when the time-zone database
// has no America/New_York.
bool in_regular_market_hours(MarketTime now);

// 8:00 PM in New York on the New York day that holds `now`: the end of that day's trading,
// after-hours included. No market data can carry a later time.
MarketTime new_york_session_end(MarketTime now);

}  // namespace corvane
