#include "corvane_pro/dialogs/save_file_dialog.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>
#include <memory>

namespace corvane {

QFileDialog* create_save_file_dialog(QWidget* parent, const QString& title, const QString& suggested_path,
                                     const QString& filter, const QString& default_suffix) {
    const QFileInfo suggested(suggested_path);
    auto* dialog = new QFileDialog(parent, title, suggested.absolutePath(), filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(default_suffix);
    dialog->selectFile(suggested.fileName());
    // Only Qt's own dialog has these: room for the file names, and the size, type and date
    // columns as wide as their captions and values under the theme's bold headers.
    dialog->resize(880, 560);
    if (auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        for (int column = 1; column < view->header()->count(); ++column)
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    return dialog;
}

QString choose_save_file(QWidget* parent, const QString& title, const QString& suggested_path, const QString& filter,
                         const QString& default_suffix) {
    const std::unique_ptr<QFileDialog> dialog(
        create_save_file_dialog(parent, title, suggested_path, filter, default_suffix));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return {};
    return dialog->selectedFiles().first();
}

}  // namespace corvane
