// What a screen test reads off a built widget tree: label texts by object name, whether a
// text is shown, and the button with a caption. Test thread only.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QStringList>

namespace corvane::test {

// The texts of the labels named `object_name` below `root`, in creation order.
inline QStringList texts_of(const QWidget& root, const QString& object_name) {
    QStringList texts;
    for (const auto* label : root.findChildren<QLabel*>(object_name)) texts << label->text();
    return texts;
}

inline bool shows_text(const QWidget& root, const QString& text) {
    for (const auto* label : root.findChildren<QLabel*>())
        if (label->text() == text) return true;
    return false;
}

inline QPushButton* button_with(const QWidget& root, const QString& caption) {
    for (auto* button : root.findChildren<QPushButton*>())
        if (button->text() == caption) return button;
    return nullptr;
}

}  // namespace corvane::test
