/*
 * Turns the change list of one scan into at most three desktop alerts, and keeps the three
 * switches that allow them in a JSON file. scan_alerts sorts the changed symbols into separate
 * lists by kind and list membership, then words an alert for each list that is non-empty and
 * switched on. The store's load and save walk the same key table through switch_of, so the keys
 * read and the keys written stay the same.
 */
#include "corvane_pro/services/scan_alerts.h"

#include <fmt/format.h>

#include "corvane_pro/utils/user_files.h"

namespace corvane {

namespace {

constexpr std::size_t SYMBOLS_NAMED = 5;

// A key added here also needs its own branch in switch_of, whose last line gives market_new_ready
// for every other key.
const char* const SWITCH_KEYS[] = {"corvane_list_ready", "corvane_list_top_tier", "market_new_ready"};

bool* switch_of(AlertSettings& settings, std::string_view key) {
    if (key == "corvane_list_ready") return &settings.corvane_list_ready;
    if (key == "corvane_list_top_tier") return &settings.corvane_list_top_tier;
    return &settings.market_new_ready;
}

// "AAA, BBB, CCC" or "AAA, BBB, CCC, DDD, EEE and 3 more".
std::string symbol_list(const std::vector<std::string>& symbols) {
    std::string text;
    for (std::size_t i = 0; i < symbols.size() && i < SYMBOLS_NAMED; ++i) text += (i == 0 ? "" : ", ") + symbols[i];
    if (symbols.size() > SYMBOLS_NAMED) text += fmt::format(" and {} more", symbols.size() - SYMBOLS_NAMED);
    return text;
}

// B to A+ arrives as ENTERED_TOP_TIER and A to A+ as TIER_UPGRADE, so both kinds are accepted; B
// to A is a raise too, but its new tier stops it here.
bool reached_high_tier(const ScanChange& change) {
    const bool raised = change.kind == ScanChangeKind::ENTERED_TOP_TIER || change.kind == ScanChangeKind::TIER_UPGRADE;
    return raised && (change.tier == "A+" || change.tier == "Elite");
}

void add_unique(std::vector<std::string>& symbols, const std::string& symbol) {
    for (const std::string& known : symbols)
        if (known == symbol) return;
    symbols.push_back(symbol);
}

std::string plural(std::size_t count, const char* one, const char* many) {
    return fmt::format("{} {}", count, count == 1 ? one : many);
}

}  // namespace

AlertSettingsStore::AlertSettingsStore(std::filesystem::path path) : m_path(std::move(path)) {}

AlertSettings AlertSettingsStore::load() const {
    static const UserFileKind ALERT_SWITCHES{"the alert settings", "Every alert is on until you choose again."};
    AlertSettings settings;
    // The settings start from their defaults and the object test comes before the first
    // assignment, so data of the wrong shape leaves every switch on.
    read_user_json(m_path, ALERT_SWITCHES, [&settings](const Json& data) {
        if (!data.is_object()) throw JsonFileError("The alert settings are not a JSON object.");
        for (const char* key : SWITCH_KEYS) {
            const auto found = data.find(key);
            if (found != data.end() && found->is_boolean()) *switch_of(settings, key) = found->get<bool>();
        }
    });
    return settings;
}

void AlertSettingsStore::save(const AlertSettings& settings) const {
    // switch_of hands out a mutable pointer, so the const argument is copied first.
    AlertSettings copy = settings;
    Json data = Json::object();
    for (const char* key : SWITCH_KEYS) data[key] = *switch_of(copy, key);
    // A bare file name has no parent folder, and create_directories is then not called with an
    // empty path.
    if (m_path.has_parent_path()) std::filesystem::create_directories(m_path.parent_path());
    write_json_atomic(m_path, data);
}

std::vector<ScanAlert> scan_alerts(const std::vector<ScanChange>& changes, const AlertContext& context,
                                   const AlertSettings& settings) {
    std::vector<std::string> list_ready;
    std::vector<std::string> list_high;
    std::vector<std::string> market_ready;
    for (const ScanChange& change : changes) {
        const bool listed = context.corvane_list.count(change.symbol) != 0;
        // A listed symbol goes to the list's alert and not to the market's, so one new Ready
        // symbol is not announced twice.
        if (change.kind == ScanChangeKind::ENTERED_READY) add_unique(listed ? list_ready : market_ready, change.symbol);
        if (listed && reached_high_tier(change)) add_unique(list_high, change.symbol);
    }
    std::vector<ScanAlert> alerts;
    if (settings.corvane_list_ready && !list_ready.empty())
        alerts.push_back({fmt::format("Corvane List: {} now Ready", symbol_list(list_ready)),
                          fmt::format("{} of your Corvane List became Ready in the {} scan.",
                                      plural(list_ready.size(), "symbol", "symbols"), context.market)});
    if (settings.corvane_list_top_tier && !list_high.empty())
        alerts.push_back({fmt::format("Corvane List: {} reached A+ or Elite", symbol_list(list_high)),
                          fmt::format("{} of your Corvane List reached a top tier in the {} scan.",
                                      plural(list_high.size(), "symbol", "symbols"), context.market)});
    if (settings.market_new_ready && !context.corvane_list_scan && !market_ready.empty())
        alerts.push_back({fmt::format("{}: {}", context.market, plural(market_ready.size(), "new Ready setup", "new Ready setups")),
                          symbol_list(market_ready)});
    return alerts;
}

}  // namespace corvane
