#include "corvane_pro/screens/dashboard_parts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace corvane {

QVBoxLayout* dashboard_page(QWidget* screen) {
    screen->setObjectName(QStringLiteral("appRoot"));
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(screen);
    scroll->setObjectName(QStringLiteral("dashboardScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* canvas = new QWidget(scroll);
    canvas->setObjectName(QStringLiteral("dashboardCanvas"));
    canvas->setMinimumWidth(1040);
    scroll->setWidget(canvas);
    outer->addWidget(scroll);

    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(28, 20, 28, 18);
    layout->setSpacing(16);
    return layout;
}

QLabel* plain_label(const QString& text, const QString& object_name, QWidget* parent, bool wrap) {
    auto* label = new QLabel(text, parent);
    if (!object_name.isEmpty()) label->setObjectName(object_name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

}  // namespace corvane
