/*
 * Converts bars between JSON objects and DailyBar records, leniently on the way in. bar_from_json
 * reads each member by itself through bar_real or bar_whole_number, so one unreadable value leaves
 * only that field absent. The text readers are used for JSON strings and can also be called
 * directly; bar_to_json writes absent fields as null, which reads back as absent.
 */
#include "corvane_pro/services/daily_bar_json.h"

#include <charconv>
#include <cmath>

#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// Python-like float(text): surrounding blanks allowed, an optional "+".
double real_from_text(const std::string& raw) {
    std::string text = trim_whitespace(raw);
    // std::from_chars accepts a leading minus but not a plus, so the plus is removed first.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    double value = MISSING_VALUE;
    if (text.empty()) return MISSING_VALUE;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Reading must reach the end of the text: "12abc" stops after 12 and counts as absent, as does
    // a number too large for a double.
    if (error != std::errc() || end != text.data() + text.size()) return MISSING_VALUE;
    return value;
}

// Reads whole digits only. The text "12.0" stops at the point and is absent, although the JSON
// number 12.0 is read as 12.
std::int64_t whole_from_text(const std::string& raw) {
    std::string text = trim_whitespace(raw);
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    std::int64_t value = 0;
    if (text.empty()) return NO_TRADE_COUNT;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return NO_TRADE_COUNT;
    return value;
}

// The pointer refers into the given object, so it is valid only while that object lives unchanged.
// A member holding null is found and is not a null pointer.
const Json* field(const Json& bar, const char* key) {
    const auto found = bar.find(key);
    return found == bar.end() ? nullptr : &*found;
}

double real_field(const Json& bar, const char* key) {
    const Json* value = field(bar, key);
    return value == nullptr ? MISSING_VALUE : bar_real(*value);
}

Json real_json(double value) { return is_missing(value) ? Json(nullptr) : Json(value); }

}  // namespace

double bar_real_from_text(const std::string& text) {
    const double value = real_from_text(text);
    // std::from_chars also reads "inf" and "nan" as numbers, so infinities are turned into the
    // absent value here.
    return std::isfinite(value) ? value : MISSING_VALUE;
}

std::int64_t bar_whole_number_from_text(const std::string& text) { return whole_from_text(text); }

double bar_real(const Json& value) {
    double result = MISSING_VALUE;
    if (value.is_number())
        result = value.get<double>();
    else if (value.is_boolean())
        result = value.get<bool>() ? 1.0 : 0.0;
    else if (value.is_string())
        result = bar_real_from_text(value.get_ref<const std::string&>());
    return std::isfinite(result) ? result : MISSING_VALUE;
}

std::int64_t bar_whole_number(const Json& value) {
    if (value.is_number_integer()) {
        // A larger unsigned number would wrap on conversion: 18446744073709551615 would become -1.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return NO_TRADE_COUNT;
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // 12.0 gives 12, while 12.5 is absent. The range is tested before the cast because
        // converting a double outside the int64 range is undefined. The test also refuses -2^63,
        // which is NO_TRADE_COUNT itself.
        const double real = value.get<double>();
        // 2^63 bounds the range an int64 can hold exactly.
        if (!std::isfinite(real) || std::trunc(real) != real || std::fabs(real) >= 9.2233720368547758e18)
            return NO_TRADE_COUNT;
        return static_cast<std::int64_t>(real);
    }
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return bar_whole_number_from_text(value.get_ref<const std::string&>());
    return NO_TRADE_COUNT;
}

DailyBar bar_from_json(const Json& bar) {
    DailyBar result;
    if (!bar.is_object()) return result;
    // A time that is missing or not a string leaves the empty time, and the other fields are still
    // read.
    if (const Json* time = field(bar, "t"); time != nullptr && time->is_string())
        result.t = BarTime(trim_whitespace(time->get_ref<const std::string&>()));
    result.o = real_field(bar, "o");
    result.h = real_field(bar, "h");
    result.l = real_field(bar, "l");
    result.c = real_field(bar, "c");
    result.v = real_field(bar, "v");
    // Without the member, the count keeps its default of NO_TRADE_COUNT.
    if (const Json* count = field(bar, "n")) result.n = bar_whole_number(*count);
    result.vw = real_field(bar, "vw");
    return result;
}

// All eight keys are written even for an empty bar, whose time is then empty text and whose other
// values are null.
Json bar_to_json(const DailyBar& bar) {
    Json out = Json::object();
    out["t"] = bar.t.text();
    out["o"] = real_json(bar.o);
    out["h"] = real_json(bar.h);
    out["l"] = real_json(bar.l);
    out["c"] = real_json(bar.c);
    out["v"] = real_json(bar.v);
    out["n"] = bar.n == NO_TRADE_COUNT ? Json(nullptr) : Json(bar.n);
    out["vw"] = real_json(bar.vw);
    return out;
}

}  // namespace corvane
