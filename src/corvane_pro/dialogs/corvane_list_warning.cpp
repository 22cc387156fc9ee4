/*
 * Fixes the icon, title and text width of the warning, so callers supply only a parent and a
 * message.
 */
#include "corvane_pro/dialogs/corvane_list_warning.h"

#include "corvane_pro/dialogs/readable_message_box.h"

namespace corvane {

namespace {

constexpr int LIST_WARNING_TEXT_WIDTH = 430;

}  // namespace

QMessageBox* create_corvane_list_warning(QWidget* parent, const QString& message) {
    return create_readable_box(parent, QMessageBox::Warning, QStringLiteral("Corvane List"), message,
                               LIST_WARNING_TEXT_WIDTH);
}

void show_corvane_list_warning(QWidget* parent, const QString& message) {
    // exec() returns only once the user has closed the box.
    create_corvane_list_warning(parent, message)->exec();
}

}  // namespace corvane
