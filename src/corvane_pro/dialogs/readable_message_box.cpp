#include "corvane_pro/dialogs/readable_message_box.h"

#include "corvane_pro/utils/secret_mask.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace corvane {

namespace {

// The application's dark sheet paints push buttons blue_dark with light text; the box's
// dark text needs light buttons to stay legible, so the box restyles its own buttons.
constexpr const char* BOX_STYLE =
    "QMessageBox { background: #f4f6f8; }"
    "QMessageBox QLabel { color: #17202a; }"
    "QMessageBox QPushButton { color: #17202a; background: #e2e8ee; border: 1px solid #8d9dad; border-radius: 6px;"
    " padding: 4px 16px; min-width: 90px; min-height: 30px; }"
    "QMessageBox QPushButton:hover { background: #d2dbe4; border-color: #5f7489; }"
    "QMessageBox QPushButton:pressed { background: #c3cfdb; }"
    "QMessageBox QPushButton:focus { border-color: #0d66cc; }"
    "QMessageBox QTextEdit { color: #17202a; background: #ffffff; border: 1px solid #8d9dad; }";

constexpr const char* TEXT_LABELS[] = {"qt_msgbox_label", "qt_msgbox_informativelabel"};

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

// The icon column and the margins beside a box's text.
constexpr int BOX_TEXT_OVERHEAD = 90;

// The screen a box shows on: its parent's, else the primary one.
int screen_width_of(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry().width() : 800;
}

// Sets the width limits of one text label; `min_width` > 0 is a floor of the caller's.
void fit_label(QLabel& label, int width, int room, int min_width) {
    label.setWordWrap(true);
    const int longest = longest_word_width(label);
    const int floor = std::min(min_width > 0 ? min_width : std::min(480, width), room);
    if (longest > room) {
        // No line of the box can hold the word. Left to its own size the label asks for more
        // than the box may take, and the box then breaks its text anywhere at its widest.
        label.setMinimumWidth(0);
        label.setMaximumWidth(QWIDGETSIZE_MAX);
        return;
    }
    label.setMinimumWidth(std::max(floor, longest));
    label.setMaximumWidth(min_width > 0 ? room : std::max(width, longest));
}

}  // namespace

int readable_text_width(int available_width) { return std::clamp(available_width - 220, 320, 620); }

int readable_text_width_for(const QWidget* window) {
    const QScreen* screen = window != nullptr ? window->screen() : nullptr;
    return readable_text_width(screen != nullptr ? screen->availableGeometry().width() : 800);
}

int message_box_text_room(int screen_width) {
    const int box_limit = screen_width <= 1024 ? screen_width : std::min(screen_width - 480, 1000);
    return box_limit - BOX_TEXT_OVERHEAD;
}

void make_readable(QMessageBox& box, const QWidget* window, int min_label_width) {
    const int room = message_box_text_room(screen_width_of(window));
    const int width = std::min(readable_text_width_for(window), room);
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const char* name : TEXT_LABELS) {
        auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
        if (label != nullptr) fit_label(*label, width, room, min_label_width);
    }
}

ReadableMessageBox* create_readable_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& message, int min_label_width) {
    // Error texts may quote a server's answer; a secret never reaches the screen.
    QString text = QString::fromStdString(mask_secrets(message.toStdString()));
    if (text.isEmpty())
        text = icon == QMessageBox::Critical ? QStringLiteral("An unknown error occurred.")
                                             : QStringLiteral("Information unavailable.");
    auto* box = new ReadableMessageBox(icon, title, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setStyleSheet(QString::fromLatin1(BOX_STYLE));
    make_readable(*box, parent, min_label_width);
    return box;
}

void show_readable_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message,
                       int min_label_width) {
    create_readable_box(parent, icon, title, message, min_label_width)->exec();
}

void show_readable_info(QWidget* parent, const QString& title, const QString& message) {
    show_readable_box(parent, QMessageBox::Information, title, message);
}

void show_readable_warning(QWidget* parent, const QString& title, const QString& message) {
    show_readable_box(parent, QMessageBox::Warning, title, message);
}

void show_readable_error(QWidget* parent, const QString& title, const QString& message) {
    show_readable_box(parent, QMessageBox::Critical, title, message);
}

ReadableMessageBox* create_readable_failure(QWidget* parent, const QString& title, const QString& text,
                                            const QString& advice, const QString& details) {
    ReadableMessageBox* box = create_readable_box(parent, QMessageBox::Critical, title, text);
    // The advice and the details may quote a service's answer: they are masked like the text.
    box->setInformativeText(QString::fromStdString(mask_secrets(advice.toStdString())));
    box->setDetailedText(QString::fromStdString(mask_secrets(details.toStdString())));
    make_readable(*box, parent);
    return box;
}

void show_readable_failure(QWidget* parent, const QString& title, const QString& text, const QString& advice,
                           const QString& details) {
    create_readable_failure(parent, title, text, advice, details)->exec();
}

ReadableMessageBox* create_file_notice_box(QWidget* parent, const QString& message) {
    ReadableMessageBox* box = create_readable_box(parent, QMessageBox::Warning, QStringLiteral("A damaged file was kept"), message);
    box->setObjectName(QStringLiteral("fileNoticeBox"));
    box->setModal(false);
    return box;
}

}  // namespace corvane
