/*
 * Turns a finished scan into a kept set of changes, a status text and desktop alerts. publish()
 * picks the slot for the kind of scan, fills it from the comparison with the previous payload and
 * passes a copy on for alerting. The alerted view is separate from both slots, so a click can open
 * what the alert was about even after a later scan has refilled its slot.
 */
#include "corvane_pro/core/scan_changes_keeper.h"

#include "corvane_pro/core/desktop_notifier.h"
#include "corvane_pro/services/payload_history.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/services/scan_changes.h"
#include "corvane_pro/services/screener_sidecar.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"

namespace corvane {

namespace {

const Logger& log() {
    static const Logger logger = get_logger("corvane_pro.window");
    return logger;
}

// The set drops duplicates.
std::set<std::string> list_symbols(const PortfolioFavoritesStore& store) {
    const std::vector<std::string> symbols = store.load();
    return {symbols.begin(), symbols.end()};
}

}  // namespace

ScanChangesKeeper::ScanChangesKeeper(const PortfolioFavoritesStore& list, std::function<void()> open_alerted)
    : m_list_store(list), m_open_alerted(std::move(open_alerted)) {}

ScanChangesKeeper::~ScanChangesKeeper() = default;

QString ScanChangesKeeper::publish(const std::filesystem::path& payload_file, const Json& payload,
                                   const QString& market, bool corvane_list_scan) {
    ChangesView& kept = corvane_list_scan ? m_list : m_market;
    // Cleared before the previous scan is read, so that without one the slot is empty and does not
    // show an earlier comparison.
    kept = {};
    const std::optional<Json> previous = read_previous_payload(payload_file);
    if (!previous) return {};
    const std::vector<ScanChange> changes =
        compare_saved_scans(previous_payload_path(payload_file), *previous, payload_file, payload);
    kept = {std::make_shared<const Json>(changes_payload(*previous, payload, changes)),
            read_screener_figures(payload_file, payload)};
    // The view is passed by value; its payload is shared, not copied.
    _raise_alerts(changes, market, corvane_list_scan, kept);
    return QString::fromStdString(changes_status_text(changes, *previous));
}

void ScanChangesKeeper::_raise_alerts(const std::vector<ScanChange>& changes, const QString& market,
                                      bool corvane_list_scan, ChangesView view) {
    // Settings and list are read again for each scan, so edits count from the next one.
    const AlertSettings settings = AlertSettingsStore(settings_dir() / ALERT_SETTINGS_FILE).load();
    const AlertContext context{market.toStdString(), corvane_list_scan, list_symbols(m_list_store)};
    const std::vector<ScanAlert> alerts = scan_alerts(changes, context, settings);
    // A scan without alerts leaves the last alerted view as it was.
    if (alerts.empty()) return;
    // Created at the first alert, unless set_notifier has already supplied one.
    if (m_notifier == nullptr) m_notifier = std::make_unique<DesktopNotifier>(m_open_alerted);
    // Stored before anything is shown, so the view is in place when a click arrives.
    m_alerted = std::move(view);
    for (const ScanAlert& alert : alerts) {
        if (!m_notifier->show(alert)) log().info("No desktop notification service for the alert: {}", alert.title);
    }
}

}  // namespace corvane
