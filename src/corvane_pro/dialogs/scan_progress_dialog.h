// The progress window of a running scan, shown without blocking the main window: a box of
// fixed width whose text wraps (so nothing is elided and the buttons never move sideways), a
// bar, and "Stop Scan" beside "Hide". Stop asks the scan to end at its next request; Hide only
// dismisses the window and the scan goes on. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvane {

class ScanProgressDialog final : public QDialog {
    Q_OBJECT
public:
    static constexpr int WIDTH = 540;

    ScanProgressDialog(const QString& title, const QString& text, QWidget* parent = nullptr);

    // Percent 0..100 and the scan's latest text. Once stopping, the text stays as it is.
    void set_progress(int percent, const QString& text);
    int value() const;
    QString text() const;
    bool stopping() const { return m_stopping; }

    QLabel* text_label() const { return m_text; }
    QProgressBar* bar() const { return m_bar; }
    QPushButton* stop_button() const { return m_stop; }
    QPushButton* hide_button() const { return m_hide; }

Q_SIGNALS:
    // The user pressed Stop Scan (emitted once).
    void stop_requested();

private:
    void _stop();

    QLabel* m_text = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_hide = nullptr;
    bool m_stopping = false;
};

}  // namespace corvane
