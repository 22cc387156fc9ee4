// Widget-test helpers: process events until a condition holds, and answer the message boxes
// that code under test opens modally, recording what they said. GUI (test) thread only.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace corvane::test {

// Processes events until `condition` holds; false when it still does not after `limit_ms`
// (a safety net against a hang, not a measurement).
bool wait_until(const std::function<bool()>& condition, int limit_ms = 30000);

struct SeenMessageBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    bool readable;  // made by the readable-box factory
    QString informative = {};
    QString details = {};
};

// While alive, closes every modal message box as soon as it is shown and records it: with the
// button captioned `press` when the box has one, otherwise as OK. A box that
// did not come from the readable-box factory fails the running test: the program never shows a
// plain QMessageBox.
class MessageBoxAnswerer final {
public:
    explicit MessageBoxAnswerer(QString press = {});
    const std::vector<SeenMessageBox>& seen() const { return m_seen; }

private:
    void _answer();

    QString m_press;
    QTimer m_timer;
    std::vector<SeenMessageBox> m_seen;
};

}  // namespace corvane::test
