// The footer every dashboard ends with: the product with its display and build versions, an
// optional centred notice and the copyright line. GUI thread only.
#pragma once

#include <QFrame>

namespace corvane {

inline constexpr const char* COPYRIGHT_NOTICE = "\u00A9 2026 Corvane Pro. All rights reserved.";

// "CORVANE PRO  •  {display version}  •  {build version}".
QString footer_product_text();

class AppFooter final : public QFrame {
    Q_OBJECT
public:
    explicit AppFooter(const QString& centre_text = {}, QWidget* parent = nullptr);
};

}  // namespace corvane
