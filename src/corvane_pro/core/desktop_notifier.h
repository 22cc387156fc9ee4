// Shows scan alerts on the desktop: through the freedesktop notification service on the session
// bus where one answers, else as a tray message where the desktop has a tray, else not at all.
// A click on a shown alert (its default action, or the tray message) calls the handler. The
// bus is asked without waiting: an alert the service refuses goes to the tray instead.
// GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>

#include "corvane_pro/services/scan_alerts.h"

class QSystemTrayIcon;

namespace corvane {

class DesktopNotifier final : public QObject, public AlertNotifier {
    Q_OBJECT
public:
    explicit DesktopNotifier(std::function<void()> on_click, QObject* parent = nullptr);
    ~DesktopNotifier() override;

    bool show(const ScanAlert& alert) override;

private Q_SLOTS:
    // The bus connects signals by name only.
    void _on_action(uint id, const QString& action);

private:
    bool _show_on_bus(const ScanAlert& alert);
    bool _show_in_tray(const ScanAlert& alert);

    std::function<void()> m_on_click;
    bool m_listening = false;
    QSet<uint> m_shown;  // ids of the notifications this run showed
    QPointer<QSystemTrayIcon> m_tray;
};

}  // namespace corvane
