#include "corvane_pro/core/window.h"

#include <QLabel>
#include <QStatusBar>
#include <QTime>

#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/release.h"
#include "corvane_pro/screens/state_screen.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"

namespace corvane {

namespace {


QLabel* make_chip(const QString& text, QWidget* parent) {
    auto* chip = new QLabel(text, parent);
    chip->setObjectName(QStringLiteral("statusChip"));
    return chip;
}

}  // namespace

QString status_clock_text(const QTime& time) {
    const int hour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2:%3 %4")
        .arg(hour12, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

CorvaneMainWindow::CorvaneMainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QString::fromUtf8(RELEASE_NAME) + QStringLiteral(" \u2014 Market Intelligence\u2122"));
    resize(1536, 900);
    setMinimumSize(1050, 640);

    m_favorites_input_path = writable_data_path("portfolio_favorites_scan.json");
    m_live_input_path = writable_data_path("vorncore.live.json");

    m_router = new ScreenRouter(this);
    setCentralWidget(m_router);
    _build_status_bar();
    _load_morning_screen();
}

void CorvaneMainWindow::_build_status_bar() {
    m_api_chip = make_chip(QStringLiteral("APIs: checking"), this);
    m_universe_chip = make_chip(QStringLiteral("Universe: NASDAQ"), this);
    m_scan_chip = make_chip(QStringLiteral("Scan: cached intelligence"), this);
    m_price_chip = make_chip(QStringLiteral("Price: $2.00 \u2013 $50.00"), this);
    m_updated_chip = make_chip(QStringLiteral("Updated: \u2014"), this);
    for (QLabel* chip : {m_api_chip, m_universe_chip, m_scan_chip, m_price_chip, m_updated_chip})
        statusBar()->addPermanentWidget(chip);
    _refresh_provider_status();
}

void CorvaneMainWindow::_refresh_provider_status() {
    // Joins the credential vault: "APIs: configured" once complete keys are stored.
    m_api_chip->setText(QStringLiteral("APIs: setup required"));
}

void CorvaneMainWindow::_remove_screen(const QString& name) { m_router->remove_screens(name); }

void CorvaneMainWindow::_load_morning_screen() {
    for (const char* name : {"morning", "command_center", "error"}) _remove_screen(QString::fromLatin1(name));
    // The dashboards join here with the morning intelligence provider.
    auto* screen = new StateScreen(QStringLiteral("Market Intelligence unavailable"),
                                   QStringLiteral("No market intelligence has been loaded yet."),
                                   [this] { _load_morning_screen(); });
    m_router->add_named_screen(QStringLiteral("error"), screen);
    m_router->show_screen(QStringLiteral("error"));
}

void CorvaneMainWindow::_stamp_status(const QString& scan_text) {
    m_scan_chip->setText(QStringLiteral("Scan: ") + scan_text);
    m_updated_chip->setText(QStringLiteral("Updated: ") + status_clock_text(QTime::currentTime()));
}

void CorvaneMainWindow::_show_readable_info(const QString& title, const QString& message) {
    show_readable_info(this, title, message);
}

void CorvaneMainWindow::_show_readable_error(const QString& title, const QString& message) {
    show_readable_error(this, title, message);
}

}  // namespace corvane
