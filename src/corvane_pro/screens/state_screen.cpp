/*
 * Builds a centred title, message and optional Retry button inside a scroll area that fills the
 * screen. The nesting does the work: the scroll area holds a canvas, the canvas centres a column
 * of limited width, and the column stacks the texts and the button. The labels are also where the
 * texts are stored, and the accessors read them back from there.
 */
#include "corvane_pro/screens/state_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr int MESSAGE_MAX_WIDTH = 760;

}  // namespace

StateScreen::StateScreen(const QString& title, const QString& message, std::function<void()> retry, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("stateScreen"));
    // The message is whatever went wrong, of any length: it wraps in a column of at most
    // 760 px centred in the screen, and a message taller than the window scrolls.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("stateScroll"));
    // The canvas follows the viewport's width, which is what makes the labels wrap; otherwise it
    // would keep its own size. With the horizontal bar off, extra text can only grow downwards.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("dashboardCanvas"));  // the dark canvas under the texts
    auto* centred = new QVBoxLayout(content);
    centred->setContentsMargins(32, 24, 32, 24);
    centred->addStretch(1);
    auto* row = new QHBoxLayout;
    auto* column = new QWidget(content);
    column->setMaximumWidth(MESSAGE_MAX_WIDTH);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->addStretch(1);
    // Example: a 1000 px viewport less 64 px of margins leaves 936. A 100/102 share would be about
    // 917, so the column stops at 760 and the stretches split the remaining 176. At 600 px the
    // column gets about 525 of 536.
    row->addWidget(column, 100);  // takes the width up to its maximum, the stretches the rest
    row->addStretch(1);
    centred->addLayout(row);
    centred->addStretch(1);
    // The canvas needs its layout before it is handed over, as QScrollArea requires; the labels
    // can still join the column afterwards.
    scroll->setWidget(content);

    m_title = new QLabel(title, column);
    m_title->setObjectName(QStringLiteral("stateTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    m_title->setStyleSheet(QStringLiteral("font-size: 30px; font-weight: 750;"));

    m_message = new QLabel(message, column);
    m_message->setObjectName(QStringLiteral("stateMessage"));
    // Without this QLabel guesses the format, and a message containing tags could be rendered as
    // rich text.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMaximumWidth(MESSAGE_MAX_WIDTH);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setStyleSheet(QStringLiteral("font-size: 15px; color: #A6B5C7;"));

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_title);
    layout->addWidget(m_message);
    // Tested before the callback is moved into the click handler, which then owns it. With no
    // callback m_retry stays null.
    if (retry) {
        m_retry = new QPushButton(QStringLiteral("Retry"), column);
        m_retry->setObjectName(QStringLiteral("primaryAction"));
        connect(m_retry, &QPushButton::clicked, this, [retry = std::move(retry)] { retry(); });
        layout->addWidget(m_retry, 0, Qt::AlignHCenter);
    }
}

QString StateScreen::title() const { return m_title->text(); }
QString StateScreen::message() const { return m_message->text(); }

}  // namespace corvane
