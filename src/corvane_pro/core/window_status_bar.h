// The main window's status bar: five chips (APIs, universe, scan, price range, updated) and,
// while a scan runs, "Scan running — 42%" in the scan chip's place, which brings the progress
// window back after Hide. A temporary message too long to fit beside the chips pushes them
// aside while it shows. GUI thread only.
#pragma once

#include <QString>
#include <functional>

#include "corvane_pro/security/credentials.h"

class QDateTime;
class QLabel;
class QPushButton;
class QStatusBar;
class QTime;
class QWidget;

namespace corvane {

class StatusMessageFit;

class WindowStatusBar final {
public:
    // Adds its widgets (made as children of `window`) to `bar`, which keeps them; `on_reopen`
    // runs when the running scan's item is clicked.
    WindowStatusBar(QWidget* window, QStatusBar* bar, std::function<void()> on_reopen);

    QLabel* api_chip() const { return m_api; }
    QLabel* universe_chip() const { return m_universe; }
    QLabel* scan_chip() const { return m_scan; }
    QLabel* price_chip() const { return m_price; }
    QLabel* updated_chip() const { return m_updated; }
    // "Scan running — 42%" while a scan runs (its text is the tooltip).
    QPushButton* scan_reopen() const { return m_reopen; }

    // Puts the running scan's item in the scan chip's place (a scan runs) or the chip back.
    void show_scan_reopen(bool running);
    // The same for a scan that has just started, at 0%.
    void show_scan_started();
    // A running scan's report: the scan chip and the running scan's item follow it.
    void show_scan_progress(int percent, const QString& text);

private:
    QLabel* m_api = nullptr;
    QLabel* m_universe = nullptr;
    QLabel* m_scan = nullptr;
    QLabel* m_price = nullptr;
    QLabel* m_updated = nullptr;
    QPushButton* m_reopen = nullptr;
    StatusMessageFit* m_fit = nullptr;
};

// The API chip for complete keys: "APIs: configured" from the vault, and a plain word when
// the keys serve this session only and are not stored.
QString api_chip_text(CredentialSource source);

// "09:05:03 AM": the updated chip's local wall-clock time.
QString status_clock_text(const QTime& time);
// "09:05:03 AM EST": the updated chip's text for the moment of a load or refresh, with its zone.
QString status_clock_text(const QDateTime& moment);

}  // namespace corvane
