/*
 * Tries the notification service first and the tray second. The fallback happens at once when
 * there is no session bus, or later, when the reply to the asynchronous call is an error. Ids from
 * valid replies are kept, so that a click signal can be matched to an alert of this object; clicks
 * from both routes end in the same handler.
 */
#include "corvane_pro/core/desktop_notifier.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSystemTrayIcon>
#include <QVariantMap>

namespace corvane {

namespace {

const QString SERVICE = QStringLiteral("org.freedesktop.Notifications");
const QString PATH = QStringLiteral("/org/freedesktop/Notifications");
const QString INTERFACE = QStringLiteral("org.freedesktop.Notifications");
constexpr int SHOWN_FOR_MS = 15000;

}  // namespace

DesktopNotifier::DesktopNotifier(std::function<void()> on_click, QObject* parent)
    : QObject(parent), m_on_click(std::move(on_click)) {}

// The tray icon is created without a parent, so it has to be deleted here.
DesktopNotifier::~DesktopNotifier() { delete m_tray; }

// True means handed over, not seen: on a connected bus it is returned before the service has
// answered.
bool DesktopNotifier::show(const ScanAlert& alert) { return _show_on_bus(alert) || _show_in_tray(alert); }

bool DesktopNotifier::_show_on_bus(const ScanAlert& alert) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Subscribed before the first alert goes out. A failed attempt leaves the flag false, so the
    // next alert tries again.
    if (!m_listening)
        m_listening = bus.connect(SERVICE, PATH, INTERFACE, QStringLiteral("ActionInvoked"), this,
                                  SLOT(_on_action(uint, QString)));
    QDBusMessage call = QDBusMessage::createMethodCall(SERVICE, PATH, INTERFACE, QStringLiteral("Notify"));
    // Order and types follow the service's Notify call: the uint 0 asks for a new notification
    // instead of replacing one, and the action list pairs the key "default" with its label.
    call << QStringLiteral("Corvane Pro") << uint(0) << QStringLiteral("corvane-pro") << QString::fromStdString(alert.title)
         << QString::fromStdString(alert.body) << QStringList{QStringLiteral("default"), QStringLiteral("Open Changes")}
         << QVariantMap() << SHOWN_FOR_MS;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // The alert is captured by value because the reply arrives after show() has returned.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, alert] {
        const QDBusPendingReply<uint> reply = *watcher;
        watcher->deleteLater();
        if (reply.isValid())
            m_shown.insert(reply.value());
        else
            _show_in_tray(alert);
    });
    return true;
}

bool DesktopNotifier::_show_in_tray(const ScanAlert& alert) {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !QSystemTrayIcon::supportsMessages()) return false;
    if (m_tray == nullptr) {
        m_tray = new QSystemTrayIcon(QApplication::windowIcon());
        connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
            if (m_on_click) m_on_click();
        });
        m_tray->show();
    }
    m_tray->showMessage(QString::fromStdString(alert.title), QString::fromStdString(alert.body),
                        QSystemTrayIcon::Information, SHOWN_FOR_MS);
    return true;
}

void DesktopNotifier::_on_action(uint id, const QString& action) {
    // The signal also reports clicks on other programs' notifications, hence the check of the id.
    if (!m_shown.contains(id) || action != QStringLiteral("default")) return;
    if (m_on_click) m_on_click();
}

}  // namespace corvane
