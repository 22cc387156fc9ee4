// The column chooser of the results window: every field of the screener table (the scanner
// rows' scalar fields and the screener figures) as a ticked or unticked line, dragged to put
// the columns in order, with "Reset Columns" for the display columns the window opens with.
// Modal; GUI thread only.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

namespace corvane {

class ResultsColumnChooser final : public QDialog {
    Q_OBJECT
public:
    // `shown` are the keys of the columns shown now, in their order; the other fields follow,
    // unticked, in the field list's order.
    explicit ResultsColumnChooser(const std::vector<std::string>& shown, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QPushButton* reset_button() const { return m_reset; }
    QPushButton* ok_button() const { return m_ok; }
    // The ticked keys, top to bottom.
    std::vector<std::string> chosen() const;
    // Ticks the display columns alone, in their order (the window saves it on OK).
    void reset_columns();

private:
    void _fill(const std::vector<std::string>& shown);
    void _update_ok();

    QListWidget* m_list = nullptr;
    QPushButton* m_reset = nullptr;
    QPushButton* m_ok = nullptr;
};

}  // namespace corvane
