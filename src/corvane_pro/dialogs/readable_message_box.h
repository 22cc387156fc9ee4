// Message boxes that stay readable on any display: plain selectable text wrapped to a width
// derived from the screen. Every window command reports through these. GUI thread only.
#pragma once

#include <QMessageBox>
#include <QString>

namespace corvane {

// W: the screen's available width minus 220, within 320..620 (800 when there is no screen).
int readable_text_width(int available_width);
int readable_text_width_for(const QWidget* window);

// Applies the light box style, plain selectable text and the width rule to a prepared box.
void make_readable(QMessageBox& box, const QWidget* window);

// Builds the box (parent, icon, title, one OK button, message or its stand-in).
QMessageBox* create_readable_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& message);

void show_readable_info(QWidget* parent, const QString& title, const QString& message);
void show_readable_error(QWidget* parent, const QString& title, const QString& message);

}  // namespace corvane
