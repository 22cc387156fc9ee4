#include "corvane_pro/dialogs/readable_message_box.h"

#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace corvane {

namespace {

constexpr const char* BOX_STYLE =
    "QMessageBox { background: #f4f6f8; }"
    "QMessageBox QLabel { color: #17202a; }"
    "QMessageBox QPushButton { color: #17202a; min-width: 90px; min-height: 30px; }";

// Wrapping breaks only between words: a longer word (a path, a response body) widens the
// label, up to the width limit, instead of running past its edge.
int longest_word_width(QLabel& label) {
    label.ensurePolished();
    const QFontMetrics metrics = label.fontMetrics();
    int widest = 0;
    for (const QString& word : label.text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

}  // namespace

int readable_text_width(int available_width) { return std::clamp(available_width - 220, 320, 620); }

int readable_text_width_for(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    return readable_text_width(screen != nullptr ? screen->availableGeometry().width() : 800);
}

void make_readable(QMessageBox& box, const QWidget* window) {
    const int width = readable_text_width_for(window);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const char* name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        if (label == nullptr) continue;
        label->setWordWrap(true);
        label->setMinimumWidth(std::clamp(longest_word_width(*label), std::min(480, width), width));
        label->setMaximumWidth(width);
    }
}

QMessageBox* create_readable_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message) {
    QString text = message;
    if (text.isEmpty())
        text = icon == QMessageBox::Critical ? QStringLiteral("An unknown error occurred.") : QStringLiteral("Information unavailable.");
    auto* box = new QMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setStyleSheet(QString::fromLatin1(BOX_STYLE));
    make_readable(*box, parent);
    return box;
}

void show_readable_info(QWidget* parent, const QString& title, const QString& message) {
    create_readable_box(parent, QMessageBox::Information, title, message)->exec();
}

void show_readable_error(QWidget* parent, const QString& title, const QString& message) {
    create_readable_box(parent, QMessageBox::Critical, title, message)->exec();
}

}  // namespace corvane
