// The texts of numbers inside the engines' evidence, verdicts and summaries, so every engine
// writes round(x), whole numbers and fixed decimals alike. Pure; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// round(x): the nearest integer, ties to even, without a sign on zero ("48", "0").
std::string rounded_text(double x);
// A whole number ("12", "-3").
std::string integer_text(std::int64_t value);
// x with `decimals` fixed decimals, ties to even on the exact value ("0.71", "2.2").
std::string fixed_text(double x, int decimals);
// The text without its trailing full stops ("Leadership is strong." -> "Leadership is strong").
std::string without_trailing_full_stops(std::string_view text);

}  // namespace corvane
