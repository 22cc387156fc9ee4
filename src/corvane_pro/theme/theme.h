// The one dark theme: colour tokens, the spacing and radius scales, and the application-wide
// style sheet that styles widgets by their object name. Read-only after static
// initialisation; any thread may read the tables, widgets take the sheet on the GUI thread.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace corvane {

// A fixed table of named values in a stable order. Looking up a name that is not in the table
// throws std::out_of_range: a misspelt token is a programming error, never a silent default.
template <typename Value, std::size_t Size>
class TokenTable final {
public:
    using Entry = std::pair<std::string_view, Value>;

    constexpr explicit TokenTable(std::array<Entry, Size> entries) : m_entries(entries) {}

    constexpr bool contains(std::string_view name) const {
        for (const auto& entry : m_entries)
            if (entry.first == name) return true;
        return false;
    }

    constexpr const Value& at(std::string_view name) const {
        for (const auto& entry : m_entries)
            if (entry.first == name) return entry.second;
        throw std::out_of_range("unknown theme token: " + std::string(name));
    }

    constexpr const Value& operator[](std::string_view name) const { return at(name); }

    constexpr std::size_t size() const { return Size; }
    constexpr auto begin() const { return m_entries.begin(); }
    constexpr auto end() const { return m_entries.end(); }

private:
    std::array<Entry, Size> m_entries;
};

// The colour tokens hold "#RRGGBB" texts, the form both style sheets and QColor accept.
class ColorTable final {
public:
    constexpr explicit ColorTable(TokenTable<std::string_view, 15> tokens) : m_tokens(tokens) {}

    constexpr bool contains(std::string_view name) const { return m_tokens.contains(name); }
    constexpr std::string_view hex(std::string_view name) const { return m_tokens.at(name); }
    QString operator[](std::string_view name) const;
    QColor color(std::string_view name) const;

    constexpr std::size_t size() const { return m_tokens.size(); }
    constexpr auto begin() const { return m_tokens.begin(); }
    constexpr auto end() const { return m_tokens.end(); }

private:
    TokenTable<std::string_view, 15> m_tokens;
};

inline constexpr ColorTable COLORS{TokenTable<std::string_view, 15>{{{
    {"background", "#030A13"},
    {"surface", "#071827"},
    {"surface_alt", "#0A2033"},
    {"surface_soft", "#0D2940"},
    {"border", "#23445F"},
    {"border_bright", "#238DFF"},
    {"text", "#F5F8FC"},
    {"muted", "#9FB0C2"},
    {"blue", "#2A9BFF"},
    {"blue_dark", "#0D66CC"},
    {"green", "#41D66A"},
    {"green_dark", "#159447"},
    {"amber", "#FFBE3D"},
    {"red", "#FF5C66"},
    {"purple", "#A77BFF"},
}}}};

// Pixels.
inline constexpr TokenTable<int, 6> SPACING{{{
    {"xs", 4},
    {"sm", 8},
    {"md", 12},
    {"lg", 16},
    {"xl", 24},
    {"xxl", 30},
}}};

// Pixels.
inline constexpr TokenTable<int, 3> RADII{{{
    {"sm", 6},
    {"md", 10},
    {"lg", 14},
}}};

// The application style sheet with every colour token replaced by its value.
extern const QString APP_STYLESHEET;

}  // namespace corvane
