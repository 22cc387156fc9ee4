// One page of the market-data service's multi-symbol daily bars ({"bars": {symbol: [bar, ...]},
// "next_page_token": ...}) read into compact records. A page can be a megabyte, so the body is
// read as a stream of parser events instead of a document (by the fast plain-JSON reader when
// it can). Pure functions; any thread.
#pragma once

#include <stdexcept>
#include <string>

#include "corvane_pro/services/daily_bar.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct BarPage {
    BarHistory bars;              // symbol -> that page's bars, in the order received
    std::string next_page_token;  // empty on the last page
    // What the token was when it was neither a text nor null ("a number", "true or false",
    // "an object", "a list"); the service only sends texts, so such a page is a faulty answer.
    std::string odd_token_kind;

    bool operator==(const BarPage& other) const = default;
};

// Raised when a body is not JSON (or nests too deeply); the message is that of parse_json.
class BarPageParseError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed page: bars that are not objects and symbols whose value is not a list are skipped;
// a page or "bars" that is not an object holds no bars. The token is a text (trimmed) or a
// number as written in JSON; anything else ends the pages. A token of any kind but text or
// null is named in `odd_token_kind`. A repeated key counts once, with
// its last value, as in the parsed document.
BarPage bar_page_from_json(const Json& page);

// The same reading straight from the body text, without building the document.
BarPage parse_bar_page(const std::string& body);

}  // namespace corvane
