// A full-window message with an optional Retry button, shown when intelligence cannot be
// loaded. GUI thread only.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace corvane {

class StateScreen final : public QWidget {
    Q_OBJECT
public:
    StateScreen(const QString& title, const QString& message, std::function<void()> retry = {},
                QWidget* parent = nullptr);

    QString title() const;
    QString message() const;
    QPushButton* retry_button() const { return m_retry; }  // nullptr without a callback
    QLabel* message_label() const { return m_message; }

private:
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QPushButton* m_retry = nullptr;
};

}  // namespace corvane
