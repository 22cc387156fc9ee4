/*
 * Reads one page of daily bars in two ways that are meant to agree: bar_page_from_json() walks a
 * parsed document, and parse_bar_page() feeds the raw body to BarPageReader as a stream of events.
 * The reader keeps its place as a level that containers move up and down, collects a bar, then a
 * symbol's series, then the page, and counts depth through whatever it does not need. A change to
 * what one path accepts or skips has to be made in the other too.
 */
#include "corvane_pro/services/daily_bar_page.h"

#include <cstdint>
#include <utility>

#include "corvane_pro/services/daily_bar_json.h"
#include "corvane_pro/utils/json_sax.h"
#include "corvane_pro/utils/plain_json_events.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// A number keeps its JSON spelling, so 12 gives "12"; null, true, false and containers give empty
// text, which ends the paging.
std::string token_text(const Json& token) {
    if (token.is_string()) return trim_whitespace(token.get_ref<const std::string&>());
    if (token.is_number()) return token.dump();
    return {};
}

// Text and null are the expected kinds and give an empty name.
std::string token_kind(const Json& token) {
    if (token.is_number()) return "a number";
    if (token.is_boolean()) return "true or false";
    if (token.is_object()) return "an object";
    if (token.is_array()) return "a list";
    return {};
}

enum class Field { Time, Open, High, Low, Close, Volume, Trades, Vwap, Other };

// Keys are matched exactly, case included: "t" is the time, while "T" falls to Other and its value
// is ignored.
Field field_of(const std::string& key) {
    if (key.size() == 1) {
        switch (key[0]) {
        case 't': return Field::Time;
        case 'o': return Field::Open;
        case 'h': return Field::High;
        case 'l': return Field::Low;
        case 'c': return Field::Close;
        case 'v': return Field::Volume;
        case 'n': return Field::Trades;
        default: return Field::Other;
        }
    }
    return key == "vw" ? Field::Vwap : Field::Other;
}

// The address of the bar's member for a real-valued field. Time, Trades and Other give null, and
// callers test for those after it.
double* real_slot(DailyBar& bar, Field field) {
    switch (field) {
    case Field::Open: return &bar.o;
    case Field::High: return &bar.h;
    case Field::Low: return &bar.l;
    case Field::Close: return &bar.c;
    case Field::Volume: return &bar.v;
    case Field::Vwap: return &bar.vw;
    default: return nullptr;
    }
}

// Follows the page's shape level by level; everything off the path of a bar value is skipped
// by counting container depth. Each value of a repeated key starts afresh, so the last one
// wins as it does in a parsed document.
class BarPageReader final {
public:
    // The callbacks always return true, so the reader itself never stops a parse; odd content is
    // skipped rather than refused.
    bool null() { return scalar(Json(nullptr)); }
    bool boolean(bool value) { return scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return number(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return number(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t& /*text*/) { return number(Json(value)); }
    bool binary(Json::binary_t& /*value*/) { return scalar(Json(nullptr)); }
    bool string(Json::string_t& value);
    bool start_object(std::size_t /*size*/);
    bool end_object();
    bool start_array(std::size_t /*size*/);
    bool end_array();
    bool key(Json::string_t& key);
    // Moves the page out, so call it once, after the parse has ended.
    BarPage take() { return std::move(m_page); }

private:
    // Where the next event belongs. In {"bars": {"SPY": [{"c": 1}]}} the four opening brackets
    // lead from Document through Page, Bars and Rows to Bar, and each closing one steps back.
    enum class Level { Document, Page, Bars, Rows, Bar };
    enum class PageKey { Bars, Token, Other };

    bool number(const Json& value);
    bool scalar(const Json& value);
    // A container where a scalar or nothing is of use: its contents are skipped.
    void container_value();
    void clear_field();

    Level m_level = Level::Document;
    // Open containers being skipped; 0 means events are being read. While it is above 0, m_level
    // stays as it was.
    int m_skip_depth = 0;
    PageKey m_page_key = PageKey::Other;
    // Set by the key at level Bars and needed until that symbol's list closes, which is when the
    // series is stored.
    std::string m_symbol;
    BarSeries m_series;
    DailyBar m_bar;
    Field m_field = Field::Other;
    bool m_opening_array = false;  // which kind of container container_value() skips
    BarPage m_page;
};

bool BarPageReader::number(const Json& value) {
    if (m_skip_depth > 0) return true;
    if (m_level == Level::Page && m_page_key == PageKey::Token) {
        m_page.next_page_token = value.dump();
        m_page.odd_token_kind = token_kind(value);
        return true;
    }
    return scalar(value);
}

// A scalar where a container belongs wipes what an earlier use of the same key left: after
// {"bars": {...}, "bars": null} the page has no bars. Scalars directly inside a symbol's list are
// ignored.
bool BarPageReader::scalar(const Json& value) {
    if (m_skip_depth > 0) return true;
    switch (m_level) {
    case Level::Page:
        if (m_page_key == PageKey::Bars) m_page.bars.clear();
        if (m_page_key == PageKey::Token) {
            m_page.next_page_token = token_text(value);
            m_page.odd_token_kind = token_kind(value);
        }
        break;
    case Level::Bars: m_page.bars.erase(m_symbol); break;
    case Level::Bar:
        if (double* slot = real_slot(m_bar, m_field))
            *slot = bar_real(value);
        else if (m_field == Field::Trades)
            m_bar.n = bar_whole_number(value);
        else if (m_field == Field::Time)
            m_bar.t = BarTime();
        break;
    default: break;
    }
    return true;
}

// Separate from scalar() because text has its own readings: a time is taken only from text, and a
// text token is not an odd kind.
bool BarPageReader::string(Json::string_t& value) {
    if (m_skip_depth > 0) return true;
    switch (m_level) {
    case Level::Page:
        if (m_page_key == PageKey::Bars) m_page.bars.clear();
        if (m_page_key == PageKey::Token) {
            m_page.next_page_token = trim_whitespace(value);
            m_page.odd_token_kind.clear();
        }
        break;
    case Level::Bars: m_page.bars.erase(m_symbol); break;
    case Level::Bar:
        if (double* slot = real_slot(m_bar, m_field))
            *slot = bar_real_from_text(value);
        else if (m_field == Field::Trades)
            m_bar.n = bar_whole_number_from_text(value);
        else if (m_field == Field::Time)
            m_bar.t = BarTime(trim_whitespace(value));
        break;
    default: break;
    }
    return true;
}

// A list or object as a field's value makes the field absent, even when the same key gave a
// readable value before.
void BarPageReader::clear_field() {
    if (double* slot = real_slot(m_bar, m_field))
        *slot = MISSING_VALUE;
    else if (m_field == Field::Trades)
        m_bar.n = NO_TRADE_COUNT;
    else if (m_field == Field::Time)
        m_bar.t = BarTime();
}

// Callers set m_opening_array first, since the token's kind is named from it.
void BarPageReader::container_value() {
    switch (m_level) {
    case Level::Page:
        if (m_page_key == PageKey::Bars) m_page.bars.clear();
        if (m_page_key == PageKey::Token) {
            m_page.next_page_token.clear();
            m_page.odd_token_kind = m_opening_array ? "a list" : "an object";
        }
        break;
    case Level::Bars: m_page.bars.erase(m_symbol); break;
    case Level::Bar: clear_field(); break;
    default: break;
    }
    // Counts the container just opened. For "c": {"x": [1]} the depth goes 1, 2, 1, 0, and reading
    // resumes at level Bar.
    m_skip_depth = 1;
}

bool BarPageReader::start_object(std::size_t /*size*/) {
    if (m_skip_depth > 0) {
        ++m_skip_depth;
        return true;
    }
    if (m_level == Level::Document) {
        m_level = Level::Page;
    } else if (m_level == Level::Page && m_page_key == PageKey::Bars) {
        // A repeated "bars" replaces the earlier one instead of merging with it.
        m_page.bars.clear();
        m_level = Level::Bars;
    } else if (m_level == Level::Rows) {
        // Starts from absent values, so a field this row lacks cannot keep the previous row's
        // value.
        m_bar = DailyBar();
        m_field = Field::Other;
        m_level = Level::Bar;
    } else {
        m_opening_array = false;
        container_value();
    }
    return true;
}

bool BarPageReader::end_object() {
    if (m_skip_depth > 0) {
        --m_skip_depth;
        return true;
    }
    if (m_level == Level::Bar) {
        // An empty object is stored too, as a bar with all values absent, as it is on the document
        // path.
        m_series.push_back(m_bar);
        m_level = Level::Rows;
    } else if (m_level == Level::Bars) {
        m_level = Level::Page;
    } else if (m_level == Level::Page) {
        m_level = Level::Document;
    }
    return true;
}

bool BarPageReader::start_array(std::size_t /*size*/) {
    if (m_skip_depth > 0) {
        ++m_skip_depth;
        return true;
    }
    // A list has a use only as a symbol's value. A top-level list is skipped whole, which leaves
    // an empty page.
    if (m_level == Level::Bars) {
        m_series.clear();
        m_level = Level::Rows;
    } else {
        m_opening_array = true;
        container_value();
    }
    return true;
}

bool BarPageReader::end_array() {
    if (m_skip_depth > 0) {
        --m_skip_depth;
        return true;
    }
    if (m_level == Level::Rows) {
        // Assigned rather than appended, so the last list of a repeated symbol wins; an empty list
        // still leaves the symbol with no bars.
        m_page.bars[m_symbol] = std::move(m_series);
        // A moved-from vector has unspecified contents, hence the fresh one.
        m_series = BarSeries();
        m_level = Level::Bars;
    }
    return true;
}

bool BarPageReader::key(Json::string_t& key) {
    // Keys inside a skipped container must not change the symbol or field being read.
    if (m_skip_depth > 0) return true;
    switch (m_level) {
    case Level::Page:
        m_page_key = key == "bars" ? PageKey::Bars : key == "next_page_token" ? PageKey::Token : PageKey::Other;
        break;
    case Level::Bars: m_symbol = key; break;
    case Level::Bar: m_field = field_of(key); break;
    default: break;
    }
    return true;
}

}  // namespace

BarPage bar_page_from_json(const Json& page) {
    BarPage result;
    if (!page.is_object()) return result;
    if (const auto bars = page.find("bars"); bars != page.end() && bars->is_object()) {
        for (const auto& [symbol, rows] : bars->items()) {
            if (!rows.is_array()) continue;
            // Creates the entry before looking at the rows, so a symbol with an empty list appears
            // here as it does in the streamed reading.
            BarSeries& series = result.bars[symbol];
            for (const Json& row : rows)
                if (row.is_object()) series.push_back(bar_from_json(row));
        }
    }
    if (const auto token = page.find("next_page_token"); token != page.end()) {
        result.next_page_token = token_text(*token);
        result.odd_token_kind = token_kind(*token);
    }
    return result;
}

BarPage parse_bar_page(const std::string& body) {
    {
        // Machine-written pages are plain JSON: read by the fast reader, with the same events.
        BarPageReader fast;
        // On false, the reader may already hold part of a page, so it is dropped and the general
        // parser starts over with a new one.
        if (read_plain_json_events(body, fast)) return fast.take();
    }
    BarPageReader reader;
    try {
        sax_parse_json(body, reader);
    } catch (const JsonParseError& error) {
        // Keeps the parser's message but changes the type, so callers need to catch just this
        // header's error for a bad body.
        throw BarPageParseError(error.what());
    }
    return reader.take();
}

}  // namespace corvane
