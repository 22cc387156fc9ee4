// The results window's filter: the "Filter:" field, which takes the screener's filter language
// (conditions such as "vorn >= 80 rvol > 1.5", or plain words for the text search), and the
// line under it that says what is wrong with an expression. Each edit is parsed once; a good
// expression is announced, a wrong one is shown and the previous filter stays in force.
// GUI thread only.
#pragma once

#include <QString>
#include <QWidget>

#include "corvane_pro/engine/screener_filter.h"

class QLabel;
class QLineEdit;

namespace corvane {

class ResultsFilterBar final : public QWidget {
    Q_OBJECT
public:
    explicit ResultsFilterBar(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QLabel* error_label() const { return m_error; }
    // The filter in force: the last expression that parsed.
    const ScreenerFilter& filter() const { return m_filter; }
    bool active() const { return !m_filter.empty(); }

Q_SIGNALS:
    // A new expression parsed; the window filters its rows with it.
    void filter_changed(const corvane::ScreenerFilter& filter);

private:
    void _parse(const QString& text);

    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    ScreenerFilter m_filter;
};

}  // namespace corvane
