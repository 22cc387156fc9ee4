// The main window's scan-to-scan changes: what a published scan changed since the previous scan
// of its market (or of the Corvane List) and the alerts that raises (kept by ScanChangesKeeper),
// the "Since Last Scan" results window, the alert switches, and a scheduled scan's outcome
// shown once. A part of the window; GUI thread only.
#pragma once

#include "corvane_pro/core/scan_changes_keeper.h"

class QFileSystemWatcher;

namespace corvane {

class CorvaneMainWindow;
class PortfolioFavoritesStore;

class WindowChanges final {
public:
    // `list` is the window's Corvane List; both outlive this object.
    WindowChanges(CorvaneMainWindow& window, const PortfolioFavoritesStore& list);

    // The changes of this run's last scans, and where their alerts go.
    ScanChangesKeeper& kept() { return m_kept; }
    // "Since Last Scan": the latest changes of the market on show (computed from the saved
    // scans when this run has none) as a results window.
    void open_since_last_scan();
    // Settings > Alerts…: which changes raise a desktop alert.
    void open_alert_settings();
    // A scheduled scan that finished since its changes were last shown: its changes are
    // compared, alerted and announced once. Also called when its record changes.
    void show_scheduled_scan_changes();
    // What a click on the last alert opens: the changes that raised it.
    void open_alerted_changes();

private:
    void _open_changes_window(ChangesView view);

    CorvaneMainWindow& m_window;
    ScanChangesKeeper m_kept;
    QFileSystemWatcher* m_schedule_watcher = nullptr;  // a child of the window
};

}  // namespace corvane
