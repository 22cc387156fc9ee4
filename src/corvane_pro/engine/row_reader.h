// How every analysis engine reads a scanner row, so that all of them treat a missing key, a
// null and a malformed value the same way. A present value that cannot be converted is an
// error naming its key; the row itself is never changed. Pure; any thread.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

// A present row value that cannot be read as the engine needs it. The message names the key
// and shows the offending value.
class RowValueError final : public std::invalid_argument {
public:
    RowValueError(std::string key, const std::string& message);
    const std::string& key() const { return m_key; }

private:
    std::string m_key;
};

// A whole-numbered real as a JSON integer where it fits, else as a real.
Json whole_number(double value);

// Conversions of one value; `key` is the name used in the error.
// A number as itself, numeric text by its value ("12.5"), true and false as 1 and 0. Null,
// other text, lists, objects and values that are not finite fail.
double real_of(const Json& value, std::string_view key);
// A real truncated toward zero (71.9 gives 71); text only when it is a whole number ("72").
std::int64_t integer_of(const Json& value, std::string_view key);
// False for null, false, zero, empty text and empty collections; true otherwise.
bool flag_of(const Json& value);
// The lenient form of real_of: nothing instead of an error (absent, null or unconvertible).
std::optional<double> safe_real(const Json* value);

// A read-only view of one row (or of a mapping nested in it, whose keys are then named
// "outer.inner" in errors). The row must outlive the reader.
class RowReader final {
public:
    explicit RowReader(const Json& row, std::string prefix = {});

    bool present(std::string_view key) const;
    // The value under key, or nullptr when the key is absent.
    const Json* find(std::string_view key) const;

    double real(std::string_view key, double fallback) const;
    std::int64_t integer(std::string_view key, std::int64_t fallback) const;
    // The same for a value already found under key (nullptr when absent), for a reader that
    // also asks whether the key is present and so need not search twice.
    double real_found(const Json* value, std::string_view key, double fallback) const;
    std::int64_t integer_found(const Json* value, std::string_view key, std::int64_t fallback) const;
    bool flag(std::string_view key, bool fallback = false) const;
    // The real of the first present key in `keys` (a chain of defaults), else fallback.
    double real_first(std::initializer_list<std::string_view> keys, double fallback) const;

    // A nested mapping that may be absent, null or empty (all read as an empty mapping).
    RowReader mapping(std::string_view key) const;
    // A list of numbers, each as a real; absent gives an empty list.
    std::vector<double> reals(std::string_view key) const;

    // The row's value under key as display text ("Unknown" style fallback when absent/null).
    std::string text(std::string_view key, std::string_view fallback) const;

    std::string name_of(std::string_view key) const;

private:
    const Json* m_row;
    std::string m_prefix;
};

}  // namespace corvane
