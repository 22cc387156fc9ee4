// The persisted choice of market universe ("market_universe.json" in the settings folder).
// Owned by the main window; GUI thread only (the scanner gets a copy of the universe).
#pragma once

#include <filesystem>

#include "corvane_pro/universe/models.h"

namespace corvane {

inline constexpr const char* MARKET_UNIVERSE_FILE = "market_universe.json";

class MarketUniverseManager final {
public:
    // Loads the active universe: NASDAQ when the file is missing, or (logged, file left as it
    // is) when it cannot be read or holds an invalid value.
    explicit MarketUniverseManager(std::filesystem::path settings_path);

    const MarketUniverse& active() const { return m_active; }
    const std::filesystem::path& settings_path() const { return m_settings_path; }

    // from_preset, saved and made active.
    MarketUniverse select_preset(UniversePreset preset);
    // Writes the file through "{name}.tmp", then makes the universe active. A write failure
    // is thrown and leaves the active universe unchanged.
    MarketUniverse save(const MarketUniverse& universe);

private:
    MarketUniverse _load() const;

    std::filesystem::path m_settings_path;
    MarketUniverse m_active;
};

}  // namespace corvane
