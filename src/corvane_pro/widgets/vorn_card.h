// The dashboard card: a styled frame with a ready vertical body that callers fill, optionally
// opened by a section title. GUI thread only.
#pragma once

#include <QFrame>
#include <QString>

class QVBoxLayout;

namespace corvane {

class VornCard final : public QFrame {
    Q_OBJECT
public:
    // `object_name` chooses the look ("vornCard", "heroCard", "insightCard", ...).
    explicit VornCard(const QString& title = {}, const QString& object_name = QStringLiteral("vornCard"),
                      QWidget* parent = nullptr);

    // Margins 18, 16, 18, 16 and spacing 12; the title, when given, is its first item.
    QVBoxLayout* const body;
};

}  // namespace corvane
