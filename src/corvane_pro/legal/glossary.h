// The glossary of the program's terms that the Help Center lists and searches: 50 entries in
// three categories, in display order. Read-only data; any thread.
#pragma once

#include <array>
#include <string_view>

namespace corvane {

struct GlossaryEntry {
    std::string_view category;
    std::string_view term;
    std::string_view definition;
    // The name the dashboards' gauges and scorecards give the same reading, when they differ
    // ("Market Pulse" for Verire Vivev); searched too and named on the entry's page.
    std::string_view shown_as = {};
};

inline constexpr std::string_view GLOSSARY_MARKET_INTELLIGENCE = "Market Intelligence";
inline constexpr std::string_view GLOSSARY_COMMAND_CENTER = "Command Center";
inline constexpr std::string_view GLOSSARY_STOCK_ANALYSIS = "Individual Stock Analysis";

extern const std::array<GlossaryEntry, 50> GLOSSARY_ENTRIES;

}  // namespace corvane
