// The one factory for message boxes: every box the program shows is a ReadableMessageBox,
// with a light style of its own (dark text on a light panel, light buttons), plain
// selectable text, and text labels wrapped to a width derived from the screen. Nothing else
// may construct a QMessageBox or call its static helpers. GUI thread only.
#pragma once

#include <QMessageBox>
#include <QString>

namespace corvane {

// Marks a box as made by the factory, so tests can tell it from a plain QMessageBox.
class ReadableMessageBox final : public QMessageBox {
    Q_OBJECT
public:
    using QMessageBox::QMessageBox;
};

// W: the screen's available width minus 220, within 320..620 (800 when there is no screen).
int readable_text_width(int available_width);
int readable_text_width_for(const QWidget* window);

// The widest text a message box can show on a screen this wide: Qt keeps a box within the
// whole of a small screen and otherwise within the width less 480 (at most 1000), and the
// icon column and margins take their share.
int message_box_text_room(int screen_width);

// Plain selectable text, and the width rule on both text labels of a prepared box: at least
// the smaller of 480 and W (or `min_label_width` when given) and at most W, never more than
// the box can show; a longer word widens the text up to what the box can show.
void make_readable(QMessageBox& box, const QWidget* window, int min_label_width = 0);

// A box with the parent, icon, title, one OK button and the message, or its stand-in when
// the message is empty ("An unknown error occurred." for a critical box, "Information
// unavailable." otherwise). With `min_label_width` > 0 the text labels are at least that
// wide instead of following the screen rule. The box deletes itself when closed.
ReadableMessageBox* create_readable_box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                        const QString& message, int min_label_width = 0);

// The box that tells what became of a damaged per-user file: a warning titled "A damaged file
// was kept" (object name "fileNoticeBox"), not modal, so it never holds up the start-up.
ReadableMessageBox* create_file_notice_box(QWidget* parent, const QString& message);

// Creates the box and runs it modally.
void show_readable_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message,
                       int min_label_width = 0);
void show_readable_info(QWidget* parent, const QString& title, const QString& message);
void show_readable_warning(QWidget* parent, const QString& title, const QString& message);
void show_readable_error(QWidget* parent, const QString& title, const QString& message);
// An error box for a failure: what failed and its cause as the text, one line of advice under
// it, and the full technical detail behind "Show Details…". The box deletes itself when closed.
ReadableMessageBox* create_readable_failure(QWidget* parent, const QString& title, const QString& text,
                                            const QString& advice, const QString& details);
// Creates that box and runs it modally.
void show_readable_failure(QWidget* parent, const QString& title, const QString& text, const QString& advice,
                           const QString& details);

}  // namespace corvane
