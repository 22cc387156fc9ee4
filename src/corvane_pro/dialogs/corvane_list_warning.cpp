#include "corvane_pro/dialogs/corvane_list_warning.h"

#include <QMessageBox>

#include "corvane_pro/dialogs/readable_message_box.h"

namespace corvane {

namespace {

// The width rule names the text label only: on every label it would also widen the icon's.
constexpr const char* LIST_WARNING_STYLE =
    "QMessageBox { background: #f4f6f8; }"
    " QMessageBox QLabel { color: #17202a; }"
    " QMessageBox QLabel#qt_msgbox_label { min-width: 430px; }"
    " QMessageBox QPushButton { min-width: 90px; min-height: 30px; color: #17202a; }";

}  // namespace

QMessageBox* create_corvane_list_warning(QWidget* parent, const QString& message) {
    QMessageBox* box = create_readable_box(parent, QMessageBox::Warning, QStringLiteral("Corvane List"), message);
    box->setStyleSheet(QString::fromLatin1(LIST_WARNING_STYLE));
    return box;
}

void show_corvane_list_warning(QWidget* parent, const QString& message) {
    create_corvane_list_warning(parent, message)->exec();
}

}  // namespace corvane
