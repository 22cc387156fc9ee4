#include "corvane_pro/widgets/app_footer.h"

#include <QHBoxLayout>
#include <QLabel>

#include "corvane_pro/release.h"
#include "corvane_pro/widgets/labels.h"

namespace corvane {

QString footer_product_text() {
    return QStringLiteral("CORVANE PRO  \u2022  ") + QString::fromUtf8(DISPLAY_VERSION) + QStringLiteral("  \u2022  ") +
           QString::fromUtf8(BUILD_VERSION);
}

AppFooter::AppFooter(const QString& centre_text, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("dashboardFooter"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 1);
    layout->setSpacing(12);
    layout->addWidget(named_label(footer_product_text(), "footerProduct", this));
    layout->addStretch();
    if (!centre_text.isEmpty()) {
        auto* centre = named_label(centre_text, "footerText", this);
        centre->setAlignment(Qt::AlignCenter);
        centre->setWordWrap(true);
        // This is the row's only non-zero stretch factor, so the notice takes the spare width and
        // wraps when that is too narrow.
        layout->addWidget(centre, 1);
        layout->addStretch();
    }
    layout->addWidget(named_label(QString::fromUtf8(COPYRIGHT_NOTICE), "footerText", this));
}

}  // namespace corvane
