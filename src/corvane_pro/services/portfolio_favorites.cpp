/*
 * Maintains a small list of stock symbols in a JSON file, with one rule, normalize_symbol, applied
 * to whatever enters the list from the user or from disk. The changing operations load the list,
 * edit that copy and pass it whole to save, which checks it again and replaces the file. Nothing
 * is kept between calls except the path and the clock, so two overlapping changes would lose one
 * of them. Reading is lenient and drops bad entries, while saving is strict and throws.
 */
#include "corvane_pro/services/portfolio_favorites.h"

#include <algorithm>

#include <QList>
#include <QString>
#include <fmt/format.h>

#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/user_files.h"
#include "corvane_pro/utils/value_text.h"

namespace corvane {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t MAX_SYMBOL_LENGTH = 6;

std::string limit_message() {
    return fmt::format("The Corvane List can contain up to {} symbols.", PortfolioFavoritesStore::MAX_SYMBOLS);
}

// Takes a whole code point rather than a UTF-16 unit, so letters outside the basic plane are
// classified correctly.
bool is_symbol_character(uint c) { return c == u'.' || c == u'-' || QChar::isLetterOrNumber(static_cast<char32_t>(c)); }

bool contains_symbol(const std::vector<std::string>& symbols, const std::string& symbol) {
    return std::find(symbols.begin(), symbols.end(), symbol) != symbols.end();
}

// The entries of the file: the "symbols" of an object or a top-level array.
Json stored_entries(const Json& document) {
    // An object without "symbols" counts as an empty list, but one whose "symbols" has another
    // type is an error, as is a document that is neither object nor array.
    if (document.is_object()) {
        const auto found = document.find("symbols");
        if (found == document.end()) return Json::array();
        if (!found->is_array()) throw std::runtime_error("The symbols entry is not a list.");
        return *found;
    }
    if (!document.is_array()) throw std::runtime_error("The symbols entry is not a list.");
    return document;
}

}  // namespace

// The settings folder is looked up only when no path is given.
PortfolioFavoritesStore::PortfolioFavoritesStore(std::optional<fs::path> path, UtcClock clock)
    : m_path(path ? std::move(*path) : settings_dir() / FILE_NAME), m_clock(std::move(clock)) {}

std::string PortfolioFavoritesStore::normalize_symbol(const Json& value) {
    // Upper-casing comes before the length check because it can lengthen the text ("ß" becomes
    // "SS"). " brk.b " turns into "BRK.B", five characters, and passes.
    const QString symbol = QString::fromStdString(value_text(value)).trimmed().toUpper();
    if (symbol.isEmpty()) throw std::invalid_argument("Enter a stock symbol.");
    // Counted in code points, so a character stored as a surrogate pair uses one of the six
    // places.
    const QList<uint> characters = symbol.toUcs4();
    if (characters.size() > static_cast<qsizetype>(MAX_SYMBOL_LENGTH) ||
        !std::all_of(characters.begin(), characters.end(), is_symbol_character))
        throw std::invalid_argument("Enter a valid US stock symbol using letters, numbers, a period, or a hyphen.");
    return symbol.toStdString();
}

std::vector<std::string> PortfolioFavoritesStore::load() const {
    static const UserFileKind kind{"your Corvane List",
                                   "The Corvane List starts empty; the next symbol you add is saved in a new file."};
    Json entries = Json::array();
    // The entries are assigned only after stored_entries has accepted the document; if it throws,
    // they remain the empty array.
    const bool read = read_user_json(
        m_path, kind, [&entries](const Json& document) { entries = stored_entries(document); },
        [this](const std::exception& failure) {
            get_logger("corvane_pro.portfolio_favorites")
                .warning("Unable to read the Corvane List from {}: {}", m_path.string(), failure.what());
        });
    if (!read) return {};
    std::vector<std::string> symbols;
    for (const Json& entry : entries) {
        // Counts accepted symbols, not entries read, so invalid or repeated entries do not use up
        // places.
        if (symbols.size() == MAX_SYMBOLS) break;
        try {
            // Stored entries pass through the same rule as typed ones, so a hand-edited "aapl"
            // loads as "AAPL" and merges with an existing "AAPL".
            std::string symbol = normalize_symbol(entry);
            if (!contains_symbol(symbols, symbol)) symbols.push_back(std::move(symbol));
        } catch (const std::invalid_argument&) {
            // An entry that breaks the rule is dropped; the next save rewrites the file.
        }
    }
    return symbols;
}

std::vector<std::string> PortfolioFavoritesStore::save(const std::vector<std::string>& symbols) const {
    std::vector<std::string> normalized;
    for (const std::string& value : symbols) {
        // One bad symbol throws here, before the file is touched, so a save is all or nothing.
        std::string symbol = normalize_symbol(value);
        if (!contains_symbol(normalized, symbol)) normalized.push_back(std::move(symbol));
    }
    // The limit applies after duplicates are merged: 101 values with one repeat give 100 symbols
    // and are accepted.
    if (normalized.size() > MAX_SYMBOLS) throw std::invalid_argument(limit_message());

    Json document = Json::object();
    document["version"] = 1;
    document["updated_at"] = iso_utc_microseconds(m_clock());
    document["symbols"] = normalized;
    try {
        // A bare file name has an empty parent path, which is not a folder that can be created.
        if (m_path.has_parent_path()) fs::create_directories(m_path.parent_path());
        write_json_atomic(m_path, document);
    } catch (const std::exception&) {
        // Folder and write failures alike become this one error, and the underlying reason is not
        // passed on.
        throw PortfolioFavoritesError("Corvane Pro could not save the Corvane List.");
    }
    return normalized;
}

bool PortfolioFavoritesStore::add(const Json& value) const {
    const std::string symbol = normalize_symbol(value);
    std::vector<std::string> symbols = load();
    // Tested before the limit, so adding a symbol that is already in a full list returns false
    // instead of throwing.
    if (contains_symbol(symbols, symbol)) return false;
    if (symbols.size() >= MAX_SYMBOLS) throw std::invalid_argument(limit_message());
    symbols.push_back(symbol);
    save(symbols);
    return true;
}

std::vector<std::string> split_symbol_list(const std::string& text) {
    std::vector<std::string> values;
    std::string current;
    for (const char c : text) {
        if (c == ',' || c == ';' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            // Empty pieces are skipped, so "AAPL, MSFT;;NVDA" gives three values despite the
            // doubled separators.
            if (!current.empty()) values.push_back(std::move(current));
            // A moved-from string has an unspecified value; clearing it makes it a known empty
            // start for the next piece.
            current.clear();
        } else {
            current += c;
        }
    }
    // The last value has no separator after it and would otherwise be lost.
    if (!current.empty()) values.push_back(std::move(current));
    return values;
}

SymbolListAddition PortfolioFavoritesStore::add_all(const std::vector<std::string>& values) const {
    SymbolListAddition result;
    std::vector<std::string> symbols = load();
    for (const std::string& value : values) {
        std::string symbol;
        try {
            symbol = normalize_symbol(value);
        } catch (const std::invalid_argument&) {
            // An invalid value is reported as it was given, since it has no normalised form; one
            // refused for lack of room is reported normalised.
            result.refused.push_back({value, "not a valid symbol"});
            continue;
        }
        if (contains_symbol(symbols, symbol)) {
            // A symbol added earlier in this same call is also found in the list, and must not be
            // reported as already saved. With MSFT saved, "aapl", "AAPL", "msft", "MSFT" gives
            // added AAPL and already saved MSFT, once each.
            if (!contains_symbol(result.added, symbol) && !contains_symbol(result.already_saved, symbol))
                result.already_saved.push_back(symbol);
            continue;
        }
        if (symbols.size() >= MAX_SYMBOLS) {
            result.refused.push_back({symbol, "the list is full"});
            // The loop goes on when the list is full, because later values may still be already
            // saved or invalid and are reported as such.
            continue;
        }
        symbols.push_back(symbol);
        result.added.push_back(symbol);
    }
    if (!result.added.empty()) save(symbols);
    return result;
}

bool PortfolioFavoritesStore::remove(const Json& value) const {
    // An invalid value throws std::invalid_argument here, whereas contains answers false for it.
    const std::string symbol = normalize_symbol(value);
    std::vector<std::string> symbols = load();
    const auto found = std::find(symbols.begin(), symbols.end(), symbol);
    if (found == symbols.end()) return false;
    symbols.erase(found);
    save(symbols);
    return true;
}

bool PortfolioFavoritesStore::contains(const Json& value) const {
    try {
        // Reads the file on each call; to test many symbols, load the list once and search that.
        return contains_symbol(load(), normalize_symbol(value));
    } catch (const std::invalid_argument&) {
        return false;
    }
}

}  // namespace corvane
