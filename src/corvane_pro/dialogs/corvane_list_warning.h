// The warning box the Corvane List manager and the symbol review share: the readable box with
// the Warning icon, the title "Corvane List" and a text at least 430 px
// wide. GUI thread only.
#pragma once

#include <QString>

class QMessageBox;
class QWidget;

namespace corvane {

QMessageBox* create_corvane_list_warning(QWidget* parent, const QString& message);
// Runs the box modally.
void show_corvane_list_warning(QWidget* parent, const QString& message);

}  // namespace corvane
