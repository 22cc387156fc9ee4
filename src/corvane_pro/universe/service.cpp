/*
 * Keeps the chosen market universe in memory and in one settings file. Construction reads the file
 * once through _load; afterwards the file is only written, never read again. select_preset goes
 * through save, so both ways of changing the choice share one order: write first, then switch.
 */
#include "corvane_pro/universe/service.h"

#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/user_files.h"

namespace corvane {

namespace {
const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.universe");
    return logger;
}
}  // namespace

// _load reads m_settings_path, so that member must stay declared before m_active: members are
// initialised in declaration order, not in the order of this list.
MarketUniverseManager::MarketUniverseManager(std::filesystem::path settings_path)
    : m_settings_path(std::move(settings_path)), m_active(_load()) {}

MarketUniverse MarketUniverseManager::_load() const {
    static const UserFileKind kind{"your market universe selection",
                                   "The NASDAQ universe is active until you choose another one."};
    // Stays empty when from_dict throws, because the assignment is then never reached.
    std::optional<MarketUniverse> stored;
    read_user_json(
        m_settings_path, kind, [&stored](const Json& data) { stored = MarketUniverse::from_dict(data); },
        [](const std::exception& error) { log().exception("Unable to load universe settings; using NASDAQ default", error); });
    return stored ? *stored : MarketUniverse::from_preset(UniversePreset::NASDAQ);
}

MarketUniverse MarketUniverseManager::select_preset(UniversePreset preset) {
    return save(MarketUniverse::from_preset(preset));
}

MarketUniverse MarketUniverseManager::save(const MarketUniverse& universe) {
    if (m_settings_path.has_parent_path()) std::filesystem::create_directories(m_settings_path.parent_path());
    write_json_atomic(m_settings_path, universe.to_dict());
    m_active = universe;
    log().info("Active market universe changed to {}", universe.display_name());
    return universe;
}

}  // namespace corvane
