/*
 * Keeps the event loop turning while a test waits, and closes modal message boxes from a 5 ms
 * timer. The timer still fires inside a box's own event loop, so an answerer made before the box
 * opens can end a call that would otherwise block the test.
 */
#include "support/ui_modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QAbstractButton>
#include <QThread>

#include "corvane_pro/dialogs/readable_message_box.h"

namespace corvane::test {

bool wait_until(const std::function<bool()>& condition, int limit_ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

MessageBoxAnswerer::MessageBoxAnswerer(QString press) : m_press(std::move(press)) {
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { _answer(); });
    m_timer.start();
}

void MessageBoxAnswerer::_answer() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A box not yet on screen is left for a later tick.
    if (box == nullptr || !box->isVisible()) return;
    const bool readable = qobject_cast<ReadableMessageBox*>(box) != nullptr;
    if (!readable) ADD_FAILURE() << "a plain message box was shown: " << box->windowTitle().toStdString();
    // Recorded before any button is pressed, since the press may close the box.
    m_seen.push_back({box->icon(), box->windowTitle(), box->text(), readable, box->informativeText(), box->detailedText()});
    for (QAbstractButton* button : box->buttons()) {
        if (m_press.isEmpty() || button->text() != m_press) continue;
        button->click();
        return;
    }
    box->done(QMessageBox::Ok);
}

}  // namespace corvane::test
