// Daily bars as compact in-memory records. A full-exchange history is thousands of symbols of
// about 220 bars, so a bar is 64 bytes: its time is an interned text (all symbols share the
// same few hundred session times) and absent values are NaN (or NO_TRADE_COUNT).
// BarTime interning is thread-safe; DailyBar is a plain value.
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Immutable bar time text ("2026-07-17T04:00:00Z"), exactly as the service sent it.
class BarTime final {
public:
    BarTime();
    explicit BarTime(std::string_view text);

    const std::string& text() const { return *m_text; }
    bool empty() const { return m_text->empty(); }

    bool operator==(const BarTime& other) const { return m_text == other.m_text; }
    std::strong_ordering operator<=>(const BarTime& other) const { return text() <=> other.text(); }

private:
    const std::string* m_text;  // owned by the process-wide intern table, never freed
};

inline constexpr double MISSING_VALUE = std::numeric_limits<double>::quiet_NaN();
inline constexpr std::int64_t NO_TRADE_COUNT = std::numeric_limits<std::int64_t>::min();

struct DailyBar {
    BarTime t;
    double o = MISSING_VALUE;
    double h = MISSING_VALUE;
    double l = MISSING_VALUE;
    double c = MISSING_VALUE;
    double v = MISSING_VALUE;
    std::int64_t n = NO_TRADE_COUNT;
    double vw = MISSING_VALUE;

    // Equal when every value is equal or absent on both sides.
    bool operator==(const DailyBar& other) const;
};

// A present value, or 0.0 for an absent one (the lenient reading of scan data).
inline double value_or_zero(double value) { return std::isnan(value) ? 0.0 : value; }
inline bool is_missing(double value) { return std::isnan(value); }

using BarSeries = std::vector<DailyBar>;
using BarHistory = std::map<std::string, BarSeries>;  // symbol -> bars in time order

}  // namespace corvane
