// The Corvane List: up to 100 stock symbols the user keeps, stored in
// "portfolio_favorites.json" in the per-user settings folder. The store has no cache, so every
// reader sees the latest list. GUI thread only (each operation reads or replaces the file).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/utc_time.h"

namespace corvane {

// The list could not be written: "Corvane Pro could not save the Corvane List.". Rule and
// limit violations are std::invalid_argument with the message shown to the user.
class PortfolioFavoritesError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What adding a list of symbols did: the symbols added and those already saved (normalised,
// in the list's order), and each value refused with the reason.
struct SymbolListAddition {
    struct Refusal {
        std::string value;
        std::string reason;  // "not a valid symbol" or "the list is full"
        bool operator==(const Refusal&) const = default;
    };
    std::vector<std::string> added;
    std::vector<std::string> already_saved;
    std::vector<Refusal> refused;
    bool operator==(const SymbolListAddition&) const = default;
};

// The values of a typed or pasted list: separated by commas, semicolons, blanks or line breaks.
std::vector<std::string> split_symbol_list(const std::string& text);

class PortfolioFavoritesStore final {
public:
    static constexpr std::size_t MAX_SYMBOLS = 100;
    static constexpr const char* FILE_NAME = "portfolio_favorites.json";

    // Default: the file in the per-user settings folder.
    explicit PortfolioFavoritesStore(std::optional<std::filesystem::path> path = std::nullopt,
                                     UtcClock clock = system_utc_clock());

    const std::filesystem::path& path() const { return m_path; }

    // The value as text (null is empty), trimmed and upper-cased; valid when it has 1 to 6
    // characters, each a letter or digit of any script, "." or "-". Throws
    // std::invalid_argument "Enter a stock symbol." or the rule message.
    static std::string normalize_symbol(const Json& value);

    // The saved symbols in order; a missing or unreadable file reads as empty (logged).
    std::vector<std::string> load() const;

    // Stores the normalised, de-duplicated symbols and returns them. Throws
    // std::invalid_argument for a bad symbol or more than 100, PortfolioFavoritesError when the
    // file cannot be written.
    std::vector<std::string> save(const std::vector<std::string>& symbols) const;

    bool add(const Json& value) const;       // false when already saved
    // Adds every valid value of `values` that is not saved yet, in order, while there is room,
    // with one write; refuses the rest. Throws PortfolioFavoritesError when the file cannot be
    // written (nothing is added then).
    SymbolListAddition add_all(const std::vector<std::string>& values) const;
    bool remove(const Json& value) const;    // false when not saved
    bool contains(const Json& value) const;  // false for an invalid value

private:
    std::filesystem::path m_path;
    UtcClock m_clock;
};

}  // namespace corvane
