// The progress window of a running scan, shown without blocking the main window: a box of
// fixed width whose text wraps (so nothing is elided and the buttons never move sideways), a
// bar, and "Stop Scan" beside "Hide". Stop asks the scan to end at its next request; Hide only
// dismisses the window and the scan goes on; the window's status bar can bring it back. Under
// the bar, the symbols done of the total and the time left. GUI thread only.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

#include "corvane_pro/services/scan_estimate.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

class ScanProgressDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WIDTH = 540;

    // `first_scan`: the bar history is downloaded whole, which the time left allows for.
    ScanProgressDialog(const QString& title, const QString& text, QWidget* parent = nullptr, bool first_scan = false);

    // Percent 0..100 and the scan's latest text. Once stopping, the text stays as it is.
    void set_progress(int percent, const QString& text);
    // The same, at `elapsed_seconds` since the scan started (set_progress reads a clock).
    void set_progress_at(int percent, const QString& text, double elapsed_seconds);
    // Shows the window again (after Hide) in front of the others.
    void reopen();
    int value() const;
    QString text() const;
    bool stopping() const { return m_stopping; }

    QLabel* text_label() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    QLabel* estimate_label() const { return m_estimate_label; }
    QPushButton* stop_button() const { return m_stop; }
    QPushButton* hide_button() const { return m_hide; }

Q_SIGNALS:
    // The user pressed Stop Scan (emitted once).
    void stop_requested();

private:
    void _stop();

    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_estimate_label = nullptr;
    ScanEstimate m_estimate;
    QElapsedTimer m_started;
    QPushButton* m_stop = nullptr;
    QPushButton* m_hide = nullptr;
    bool m_stopping = false;
};

}  // namespace corvane
