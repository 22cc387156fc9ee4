// What the main window keeps of scan-to-scan changes: the changes of this run's last scan of
// each kind (the market's and the Corvane List's), those that raised the last alert, and
// where alerts go. Publishing a scan compares it with the previous scan kept beside its file,
// keeps the changes and raises their alerts. GUI thread only.
#pragma once

#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

#include "corvane_pro/engine/screener_figures.h"
#include "corvane_pro/services/scan_alerts.h"
#include "corvane_pro/utils/json_io.h"

namespace corvane {

class PortfolioFavoritesStore;

// A changes payload and the screener figures of its rows.
struct ChangesView {
    std::shared_ptr<const Json> payload;
    ScreenerFigureTable figures;
};

class ScanChangesKeeper final {
public:
    // `list` is the Corvane List (not owned), whose symbols some alerts are about;
    // `open_alerted` runs when the user clicks an alert of the desktop's notifier.
    ScanChangesKeeper(const PortfolioFavoritesStore& list, std::function<void()> open_alerted);
    ~ScanChangesKeeper();

    // Compares the payload just written to `payload_file` with the previous scan kept beside
    // it, keeps the changes, raises their alerts and returns the status line's text (empty
    // without a previous scan).
    QString publish(const std::filesystem::path& payload_file, const Json& payload, const QString& market,
                    bool corvane_list_scan);

    // Nothing in the payload when there was nothing to compare with.
    const ChangesView& market_changes() const { return m_market; }
    const ChangesView& corvane_list_changes() const { return m_list; }
    const ChangesView& alerted_changes() const { return m_alerted; }
    // Where alerts go (by default the desktop's notification service).
    void set_notifier(std::unique_ptr<AlertNotifier> notifier) { m_notifier = std::move(notifier); }

private:
    void _raise_alerts(const std::vector<ScanChange>& changes, const QString& market, bool corvane_list_scan,
                       ChangesView view);

    const PortfolioFavoritesStore& m_list_store;
    std::function<void()> m_open_alerted;
    ChangesView m_market;
    ChangesView m_list;
    ChangesView m_alerted;
    std::unique_ptr<AlertNotifier> m_notifier;
};

}  // namespace corvane
