/*
 * Builds the status bar's items once, then changes only their texts and which of them are set
 * aside. The running scan's item and the scan chip take turns: after construction and after each
 * swap, exactly one of the two is set aside. A scan's start must be shown before its reports,
 * because a report rewrites texts but swaps nothing. The free functions turn a credential source
 * or a time into chip text and keep no state.
 */
#include "corvane_pro/core/window_status_bar.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTime>

#include "corvane_pro/core/status_message_fit.h"
#include "corvane_pro/utils/datetime_format.h"

namespace corvane {

namespace {

QLabel* make_chip(const QString& text, QWidget* parent) {
    auto* chip = new QLabel(text, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    return chip;
}

// Only %1 is replaced; the last percent sign has no digit after it and stays, so 7 ends in "7%".
QString reopen_text(int percent) { return QStringLiteral("Scan running \u2014 %1%").arg(percent); }

}  // namespace

WindowStatusBar::WindowStatusBar(QWidget* window, QStatusBar* bar, std::function<void()> on_reopen) {
    m_api = make_chip(QStringLiteral("APIs: checking"), window);
    m_universe = make_chip(QString(), window);
    m_scan = make_chip(QStringLiteral("Scan: cached intelligence"), window);
    m_price = make_chip(QString(), window);
    m_updated = make_chip(QStringLiteral("Updated: \u2014"), window);
    m_reopen = new QPushButton(window);
    m_reopen->setObjectName(QStringLiteral("scanReopenButton"));
    m_reopen->setCursor(Qt::PointingHandCursor);
    m_reopen->setFocusPolicy(Qt::NoFocus);
    bar->addPermanentWidget(m_reopen);
    // The button is also the context object, so the connection ends when the button is destroyed.
    QObject::connect(m_reopen, &QPushButton::clicked, m_reopen, std::move(on_reopen));
    for (QLabel* chip : {m_api, m_universe, m_scan, m_price, m_updated}) bar->addPermanentWidget(chip);
    m_fit = new StatusMessageFit(bar, {m_reopen, m_api, m_universe, m_scan, m_price, m_updated});
    m_fit->set_aside(m_reopen, true);
}

void WindowStatusBar::show_scan_started() {
    // The text is set first, so the item does not return with an earlier scan's percentage.
    m_reopen->setText(reopen_text(0));
    show_scan_reopen(true);
}

void WindowStatusBar::show_scan_reopen(bool running) {
    m_fit->set_aside(m_scan, running);
    m_fit->set_aside(m_reopen, !running);
}

void WindowStatusBar::show_scan_progress(int percent, const QString& text) {
    // The chip is updated even while set aside, so it holds the latest report when it comes back.
    m_scan->setText(QStringLiteral("Scan: ") + text);
    m_reopen->setText(reopen_text(percent));
    m_reopen->setToolTip(text + QStringLiteral("\nClick to show the progress and Stop Scan."));
}

QString api_chip_text(CredentialSource source) {
    switch (source) {
        case CredentialSource::Session:
            return QStringLiteral("APIs: this session only \u2014 not stored");
        case CredentialSource::Environment:
            return QStringLiteral("APIs: from environment \u2014 not stored");
        case CredentialSource::Vault:
            break;
    }
    return QStringLiteral("APIs: configured");
}

QString status_clock_text(const QTime& time) {
    // Hours 0 and 12 both read as 12: 00:05:03 gives 12:05:03 AM, and 13:05:03 gives 01:05:03 PM.
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString status_clock_text(const QDateTime& moment) {
    return status_clock_text(moment.time()) + QLatin1Char(' ') + QString::fromStdString(clock_zone_text(moment));
}

}  // namespace corvane
