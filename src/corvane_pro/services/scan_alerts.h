// Alerts after a scan: which of its changes a person asked to hear about (a Corvane List symbol
// that became Ready or reached A+/Elite, new Ready setups in the market), the switches for each
// kind and their store "alert_settings.json" in the settings folder, and the interface through
// which the desktop shows them. Rules and records: any thread; the store: GUI thread.
#pragma once

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "corvane_pro/services/scan_changes.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct AlertSettings {
    bool corvane_list_ready = true;     // a Corvane List symbol became Ready
    bool corvane_list_top_tier = true;  // a Corvane List symbol reached A+ or Elite
    bool market_new_ready = true;       // new Ready setups in a market scan

    bool operator==(const AlertSettings&) const = default;
};

inline constexpr const char* ALERT_SETTINGS_FILE = "alert_settings.json";

class AlertSettingsStore final {
public:
    explicit AlertSettingsStore(std::filesystem::path path);

    // Every switch on when the file is missing, or cannot be read (it is then set aside and the
    // user told); a switch the file does not hold as true or false keeps its default.
    AlertSettings load() const;
    // Written through a temporary file; a failure is thrown.
    void save(const AlertSettings& settings) const;

private:
    std::filesystem::path m_path;
};

struct ScanAlert {
    std::string title;
    std::string body;

    bool operator==(const ScanAlert&) const = default;
};

struct AlertContext {
    std::string market;                   // "NASDAQ", or "Corvane List" for a list scan
    bool corvane_list_scan = false;
    std::set<std::string> corvane_list;  // the list's symbols, upper case
};

// At most one alert per kind, in the order: list symbols now Ready, list symbols now A+/Elite,
// new Ready setups in the market (a market scan only, list symbols left out of it).
std::vector<ScanAlert> scan_alerts(const std::vector<ScanChange>& changes, const AlertContext& context,
                                   const AlertSettings& settings);

// Shows an alert on the desktop. `show` returns false when no desktop service could take it; a
// click on a shown alert calls the handler given at construction.
class AlertNotifier {
public:
    virtual ~AlertNotifier() = default;
    virtual bool show(const ScanAlert& alert) = 0;
};

}  // namespace corvane
