// The dialog that asks where to save a file the app writes (a support package, an export):
// the platform's own where it has one; otherwise Qt's, set up so its folder view shows its
// column captions whole under the dark theme. GUI thread only.
#pragma once

#include <QFileDialog>
#include <QString>

namespace corvane {

// A modal-ready save dialog proposing `suggested_path` (its folder and file name). A name
// typed without an extension gets `default_suffix`.
QFileDialog* create_save_file_dialog(QWidget* parent, const QString& title, const QString& suggested_path,
                                     const QString& filter, const QString& default_suffix);

// Runs that dialog modally: the chosen path, or empty text when the user cancelled.
QString choose_save_file(QWidget* parent, const QString& title, const QString& suggested_path, const QString& filter,
                         const QString& default_suffix);

}  // namespace corvane
