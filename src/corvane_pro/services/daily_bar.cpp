/*
 * Keeps one shared copy of each distinct bar time text and compares bars by value. Both BarTime
 * constructors go through intern, so equal texts have equal addresses and comparing times is a
 * pointer comparison.
 */
#include "corvane_pro/services/daily_bar.h"

#include <memory>
#include <mutex>
#include <unordered_set>

namespace corvane {

namespace {

// Together with std::equal_to<>, the is_transparent mark lets the table be searched by string_view
// without building a string first.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Interned bar times live for the whole process; there are only as many as session dates.
const std::string* intern(std::string_view text) {
    static std::mutex mutex;
    static std::unordered_set<std::string, TextHash, std::equal_to<>> table;
    std::lock_guard lock(mutex);
    auto found = table.find(text);
    if (found == table.end()) found = table.emplace(text).first;
    // The address stays valid as the table grows, because rehashing an unordered_set does not move
    // its elements.
    return &*found;
}

// NaN never equals itself, so two absent values need the explicit test.
bool same_value(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace

BarTime::BarTime() : m_text(intern("")) {}
BarTime::BarTime(std::string_view text) : m_text(intern(text)) {}

bool DailyBar::operator==(const DailyBar& other) const {
    return t == other.t && same_value(o, other.o) && same_value(h, other.h) && same_value(l, other.l) &&
           same_value(c, other.c) && same_value(v, other.v) && n == other.n && same_value(vw, other.vw);
}

}  // namespace corvane
