// The screener's filter language: conditions on fields, plain words for text search, `and`
// (implied), `or`, `not` and parentheses. Parsed once per expression into an immutable tree,
// then matched against rows of a ScreenerTable. Parsing never throws: a wrong expression gives
// a readable message ("unknown field 'rvl' — did you mean rvol?"). Pure; any thread (a parsed
// filter may be shared, the table it matches against may not).
//
//   vorn >= 80 rvol > 1.5          numbers: > >= < <= = == != ; suffixes % (ignored), k, m, b
//   tier:A+,A  sector:tech         text: any listed value, case-insensitive; a value matches
//                                  the whole text or its start when the text goes on with a
//                                  letter, digit or blank (tech: Technology, nyse: NYSE Arca;
//                                  A: not A+)
//   exchange = "NYSE Arca"         text = / != : the whole text, case-insensitive
//   breakout:yes                   flags: yes/no, true/false, y/n, 1/0
//   (rvol > 2 or gap% > 3) not extended:yes
//   ready                          a plain word: the text search over the displayed cells;
//                                  a filter of plain words only searches for the whole text,
//                                  as the text box always did ("strong accumulation")
// A condition on a missing value is false (so `not` of it is true).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class ScreenerTable;
struct ScreenerFilterNode;

class ScreenerFilter final {
public:
    // The filter that keeps every row.
    ScreenerFilter();

    bool empty() const { return m_root == nullptr; }
    bool matches(const ScreenerTable& table, std::size_t row) const;
    // The fields (indices of screener_fields()) the conditions read, each once.
    const std::vector<std::size_t>& fields() const { return m_fields; }
    // The expression as parsed, normalised ("vorn_score >= 80 and relative_volume > 1.5").
    std::string text() const;

private:
    friend class ScreenerFilterParser;
    std::shared_ptr<const ScreenerFilterNode> m_root;
    std::vector<std::size_t> m_fields;
};

// The outcome of parsing: a filter, or the message and the position (in bytes) of what is
// wrong.
struct ScreenerFilterParse {
    ScreenerFilter filter;
    std::string error;         // empty when the expression is good
    std::size_t position = 0;  // where the error is

    bool ok() const { return error.empty(); }
};

// Parses an expression; blank text is the filter that keeps every row.
ScreenerFilterParse parse_screener_filter(std::string_view text);

}  // namespace corvane
