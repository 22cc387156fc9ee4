#include "corvane_pro/screens/state_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

StateScreen::StateScreen(const QString& title, const QString& message, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title, this)), m_message(new QLabel(message, this)) {
    setObjectName(QStringLiteral("stateScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignCenter);

    m_title->setObjectName(QStringLiteral("stateTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: 750;"));

    m_message->setObjectName(QStringLiteral("stateMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(760);
    m_message->setStyleSheet(QStringLiteral("font-size: 15px; color: #A6B5C7;"));

    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    layout->addWidget(m_message, 0, Qt::AlignHCenter);
    if (retry) {
        m_retry = new QPushButton(QStringLiteral("Retry"), this);
        m_retry->setObjectName(QStringLiteral("primaryAction"));
        connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
        layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
}

QString StateScreen::title() const { return m_title->text(); }
QString StateScreen::message() const { return m_message->text(); }

}  // namespace corvane
