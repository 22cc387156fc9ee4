/*
 * String helpers that work on bytes and change or test only ASCII characters, so multi-byte UTF-8
 * sequences pass through whole and the process locale has no influence. They share no state, and
 * those that build text return a new string.
 */
#include "corvane_pro/utils/text.h"

#include <algorithm>
#include <cstdint>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

std::string trim_whitespace(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && is_space(text[first])) ++first;
    while (last > first && is_space(text[last - 1])) --last;
    // Text of nothing but white space ends with first equal to last, which gives an empty string.
    return std::string(text.substr(first, last - first));
}

std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    // Plain ASCII arithmetic: std::toupper follows the process locale, which Qt sets from the
    // desktop, and would change bytes of UTF-8 sequences in a single-byte locale.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they never fall in this
    // range, and the length stays the same.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // There is always one part more than there are separators: "a,,b" gives "a", "" and "b", a
    // trailing separator adds an empty last part, and empty text gives a single empty part.
    for (;;) {
        const auto at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
bool ends_with(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would never end.
    if (from.empty()) return text;
    // Continuing behind the inserted text keeps replacements from being replaced again: "a" to
    // "aa" doubles each letter once and stops.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string short_echo(std::string_view value) {
    constexpr std::size_t LONGEST = 80;
    constexpr std::size_t KEPT = 40;
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
    // characters.
    const auto is_lead = [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; };
    const std::size_t characters = static_cast<std::size_t>(std::count_if(value.begin(), value.end(), is_lead));
    if (characters <= LONGEST) return std::string(value);
    std::size_t end = 0;
    // The count advances only on lead bytes, and the loop stops at the 41st, just behind the last
    // byte of the 40th character. For 100 two-byte characters, end is 80, so no character is cut
    // in half.
    for (std::size_t seen = 0; end < value.size(); ++end)
        if (is_lead(value[end]) && seen++ == KEPT) break;
    return std::string(value.substr(0, end)) + "\u2026 (" + format_thousands(static_cast<std::int64_t>(characters)) +
           " characters)";
}

}  // namespace corvane
