/*
 * Turns each change of the text field into either a new filter or a line of error text. The
 * constructor builds the field and the hidden label, then connects the field to _parse. That step
 * stores a filter that parsed and emits it, or shows the message and leaves the stored filter
 * alone.
 */
#include "corvane_pro/dialogs/results_filter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvane {

namespace {

constexpr const char* ERROR_STYLE = "color: #FF9B8A; font-size: 12px; font-weight: 700; padding: 1px 0px 0px 2px;";
constexpr const char* FIELD_TOOLTIP =
    "Type conditions such as vorn >= 80 rvol > 1.5 tier:A+,A sector:tech change% > 2, joined by and (implied), or "
    "and parentheses; numbers take %, k and m. A plain word searches the cells' text.";

}  // namespace

ResultsFilterBar::ResultsFilterBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("resultsFilterBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("Filter:"), this));
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("resultsFilterField"));
    m_field->setPlaceholderText(QStringLiteral("Search symbol or score\u2026"));
    m_field->setToolTip(QString::fromLatin1(FIELD_TOOLTIP));
    m_field->setMinimumWidth(245);
    m_field->setClearButtonEnabled(true);
    row->addWidget(m_field, 1);
    column->addLayout(row);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("resultsFilterError"));
    // Plain text keeps characters such as < in a message from being read as markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QString::fromLatin1(ERROR_STYLE));
    m_error->hide();
    column->addWidget(m_error);
    // Connected last, when m_error exists, because _parse uses the label on both of its paths.
    connect(m_field, &QLineEdit::textChanged, this, &ResultsFilterBar::_parse);
}

void ResultsFilterBar::_parse(const QString& text) {
    ScreenerFilterParse parse;
    try {
        parse = parse_screener_filter(text.toStdString());
    } catch (const std::exception&) {
        // The parser reports errors as text; anything else must still leave the window usable.
        parse.error = "This filter could not be read.";
    }
    // Returning here skips both the assignment and the signal, so listeners keep the rows of the
    // last good filter while an expression is half typed.
    if (!parse.ok()) {
        m_error->setText(QString::fromStdString(parse.error));
        m_error->show();
        return;
    }
    m_error->clear();
    m_error->hide();
    // Stored before the signal, so a slot that calls filter() or active() sees the new filter.
    m_filter = std::move(parse.filter);
    Q_EMIT filter_changed(m_filter);
}

}  // namespace corvane
