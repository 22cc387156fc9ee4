// Small text helpers shared by every module (ASCII-aware, UTF-8 safe). Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// Removes surrounding white space (blanks, tabs, line breaks, vertical tab, form feed).
std::string trim_whitespace(std::string_view text);
std::string to_upper_ascii(std::string_view text);
std::string to_lower_ascii(std::string_view text);
std::vector<std::string> split(std::string_view text, char separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);
bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);
std::string replace_all(std::string text, std::string_view from, std::string_view to);

// A value quoted in a message: as it is when short, else its first 40 characters, "…" and its
// length ("AAAA… (10,000,000 characters)"), so a huge field never fills a log or a terminal.
std::string short_echo(std::string_view value);

}  // namespace corvane
