// The three label kinds of the dashboards; each only chooses its look by object name. Texts
// are shown as plain text, so data never turns into markup. GUI thread only.
#pragma once

#include <QLabel>

namespace corvane {

// A plain-text label that takes its look from `object_name`; word-wrapped when asked.
QLabel* named_label(const QString& text, const char* object_name, QWidget* parent, bool wrap = false);

// A card's heading ("sectionTitle").
class SectionTitle final : public QLabel {
    Q_OBJECT
public:
    explicit SectionTitle(const QString& text, QWidget* parent = nullptr);
};

// Running text, word-wrapped ("body").
class BodyLabel final : public QLabel {
    Q_OBJECT
public:
    explicit BodyLabel(const QString& text, QWidget* parent = nullptr);
};

// Secondary small text, word-wrapped ("muted").
class MutedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit MutedLabel(const QString& text, QWidget* parent = nullptr);
};

}  // namespace corvane
