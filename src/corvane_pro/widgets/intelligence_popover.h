// A small frameless popup with a title and a selectable body text; a click elsewhere, or
// moving the pointer out of it after it was inside, closes it. GUI thread only.
#pragma once

#include <QDialog>

class QLabel;

namespace corvane {

class IntelligencePopover final : public QDialog {
    Q_OBJECT
public:
    static constexpr int MIN_WIDTH = 360;
    static constexpr int MAX_WIDTH = 460;

    IntelligencePopover(const QString& title, const QString& detail, QWidget* parent = nullptr);

    // Within the width limits, as tall as the wrapped texts need at that width.
    QSize sizeHint() const override;

    QLabel* title_label() const { return m_title; }
    QLabel* body_label() const { return m_body; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_body;
    bool m_pointer_entered = false;
};

}  // namespace corvane
