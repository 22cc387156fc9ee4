/*
 * Cuts the model's daily bars into pages and turns the place where the next page starts into a
 * text token and back. A token is the base64 form of symbol, "|" and ISO date; decoding undoes
 * both steps and yields nothing if either fails. bars_page sorts the known symbols, resumes at the
 * query's `from`, and fills the page until the limit is used up, leaving in `next` the first row
 * it did not deliver. The token holds no other part of the query, so a caller must repeat the same
 * symbols and sort order with it.
 */
#include "bar_pages.h"

#include <algorithm>
#include <stdexcept>

namespace corvane::market_sim {

namespace {

constexpr char BASE64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64_encode(std::string_view data) {
    std::string out;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, data.size() - i);
        unsigned value = 0;
        // Missing bytes count as zero. The single byte "A" (0x41) becomes 0x410000, whose first
        // two sextets are 16 and 16, giving "QQ==".
        for (std::size_t k = 0; k < 3; ++k) value = (value << 8) | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) out += k <= n ? BASE64[(value >> (18 - 6 * k)) & 63] : '=';
    }
    return out;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); i += 4) {
        unsigned value = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            const char* found = c == '=' ? nullptr : std::find(BASE64, BASE64 + 64, c);
            if (c == '=') {
                // Padding may stand only in the third or fourth place of the last group, and no
                // letter may follow it.
                if (i + 4 != text.size() || k < 2) return std::nullopt;
                ++padding;
            } else if (found == BASE64 + 64 || padding > 0) {
                return std::nullopt;
            }
            value = (value << 6) | (c == '=' ? 0u : static_cast<unsigned>(found - BASE64));
        }
        for (int k = 0; k < 3 - padding; ++k) out += static_cast<char>((value >> (16 - 8 * k)) & 0xFF);
    }
    return out;
}

}  // namespace

std::string encode_page_token(const PagePosition& position) { return base64_encode(position.symbol + "|" + iso_date(position.day)); }

std::optional<PagePosition> decode_page_token(std::string_view token) {
    const std::optional<std::string> text = base64_decode(token);
    if (!text) return std::nullopt;
    const auto bar = text->find('|');
    if (bar == std::string::npos || bar == 0) return std::nullopt;
    const std::optional<Day> day = parse_iso_date(std::string_view(*text).substr(bar + 1));
    if (!day) return std::nullopt;
    return PagePosition{text->substr(0, bar), *day};
}

BarsPage bars_page(const MarketModel& model, const BarsQuery& query) {
    std::vector<std::string> symbols;
    for (const std::string& symbol : query.symbols) {
        if (model.universe().find(symbol) != nullptr) symbols.push_back(symbol);
    }
    std::sort(symbols.begin(), symbols.end());
    symbols.erase(std::unique(symbols.begin(), symbols.end()), symbols.end());

    std::size_t first = 0;
    if (query.from) {
        // The binary search relies on the sort above, which also removed duplicates so that no
        // symbol is served twice.
        const auto found = std::lower_bound(symbols.begin(), symbols.end(), query.from->symbol);
        if (found == symbols.end() || *found != query.from->symbol) throw std::invalid_argument("invalid page token");
        first = static_cast<std::size_t>(found - symbols.begin());
    }

    BarsPage page;
    std::size_t room = static_cast<std::size_t>(std::max(query.limit, 1));
    for (std::size_t i = first; i < symbols.size(); ++i) {
        const SimAsset& asset = *model.universe().find(symbols[i]);
        std::vector<DailyRow> rows =
            model.daily_bars(asset, query.adjustment, query.feed, query.start, query.end, query.as_of);
        if (query.descending) std::reverse(rows.begin(), rows.end());
        if (i == first && query.from) {
            const Day from = query.from->day;
            // The token's own day is kept, since it names the first row not yet delivered.
            std::erase_if(rows, [&](const DailyRow& row) { return query.descending ? row.day > from : row.day < from; });
        }
        if (rows.empty()) continue;
        // Tested only after a later symbol proves to have rows. With a limit of 5, a first symbol
        // with 5 rows fills the page, and `next` is set only if another symbol has a row left.
        if (room == 0) {
            page.next = PagePosition{symbols[i], rows.front().day};
            break;
        }
        const std::size_t taken = std::min(room, rows.size());
        // Read before the resize below drops that row.
        if (taken < rows.size()) page.next = PagePosition{symbols[i], rows[taken].day};
        rows.resize(taken);
        room -= taken;
        page.bars.emplace_back(symbols[i], std::move(rows));
        if (page.next) break;
    }
    return page;
}

}  // namespace corvane::market_sim
