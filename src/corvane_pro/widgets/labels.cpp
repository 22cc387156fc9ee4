/*
 * Builds plain-text labels; the factory and the three classes share set_up, so name, format and
 * wrapping are applied in one place.
 */
#include "corvane_pro/widgets/labels.h"

namespace corvane {

namespace {

void set_up(QLabel& label, const char* object_name, bool wrap) {
    label.setObjectName(QString::fromLatin1(object_name));
    // QLabel's default format guesses, and would render a text that looks like HTML as rich text.
    label.setTextFormat(Qt::PlainText);
    label.setWordWrap(wrap);
}

}  // namespace

QLabel* named_label(const QString& text, const char* object_name, QWidget* parent, bool wrap) {
    auto* label = new QLabel(text, parent);
    set_up(*label, object_name, wrap);
    return label;
}

SectionTitle::SectionTitle(const QString& text, QWidget* parent) : QLabel(text, parent) {
    set_up(*this, "sectionTitle", false);
}

BodyLabel::BodyLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { set_up(*this, "body", true); }

MutedLabel::MutedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { set_up(*this, "muted", true); }

}  // namespace corvane
