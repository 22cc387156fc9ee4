#include "corvane_pro/widgets/intelligence_popover.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/widgets/labels.h"

namespace corvane {

bool in_active_window(const QWidget* widget) {
    const QWidget* active = QApplication::activeWindow();
    if (widget == nullptr || active == nullptr) return false;
    const QWidget* own = widget->window();
    return active == own || (active->parentWidget() != nullptr && active->parentWidget()->window() == own);
}

IntelligencePopover::IntelligencePopover(const QString& title, const QString& detail, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_title(named_label(title, "popoverTitle", this, true)),
      m_body(named_label(detail, "popoverBody", this, true)) {
    setObjectName(QStringLiteral("intelligencePopover"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMinimumWidth(MIN_WIDTH);
    setMaximumWidth(MAX_WIDTH);
    m_body->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(8);
    layout->addWidget(named_label(QStringLiteral("CORVANE INTELLIGENCE\u2122"), "popoverEyebrow", this, true));
    layout->addWidget(m_title);
    layout->addWidget(m_body);
    layout->addWidget(named_label(QStringLiteral("Move away or click elsewhere to close"), "popoverHint", this, true));
}

QSize IntelligencePopover::sizeHint() const {
    // The plain hint may be wider than the popover can be; its height would then be too short
    // for the lines the texts wrap into at the width the popover really gets.
    const int width = std::clamp(QDialog::sizeHint().width(), MIN_WIDTH, MAX_WIDTH);
    return {width, layout()->totalHeightForWidth(width)};
}

void IntelligencePopover::enterEvent(QEnterEvent* event) {
    m_pointer_entered = true;
    QDialog::enterEvent(event);
}

void IntelligencePopover::leaveEvent(QEvent* event) {
    // The hint promises that moving away closes it: once the pointer has been inside, leaving
    // closes it. A click elsewhere closes it as a popup.
    QDialog::leaveEvent(event);
    if (m_pointer_entered) close();
}

void IntelligencePopover::showEvent(QShowEvent* event) {
    m_pointer_entered = false;
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void IntelligencePopover::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool IntelligencePopover::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A press anywhere but on the popover closes it, and still goes where it was aimed.
        if (widget != nullptr && widget != this && !isAncestorOf(widget))
            QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    } else if (type == QEvent::ApplicationDeactivate || type == QEvent::WindowDeactivate) {
        // Asked once the activation has settled (this panel itself may just have been activated).
        QMetaObject::invokeMethod(this, &IntelligencePopover::_close_unless_active, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);  // never consumed
}

void IntelligencePopover::_close_unless_active() {
    if (isVisible() && !in_active_window(parentWidget() != nullptr ? parentWidget() : this)) close();
}

}  // namespace corvane
