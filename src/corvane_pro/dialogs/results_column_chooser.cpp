/*
 * Lets the user tick and reorder table columns in a list whose row order is the column order.
 * _fill lays out every screener field, the shown ones first, and chosen() reads the ticked keys
 * back from top to bottom, so the list itself holds the whole choice. Each item change re-checks
 * whether OK may be pressed.
 */
#include "corvane_pro/dialogs/results_column_chooser.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/engine/screener_fields.h"

namespace corvane {

namespace {

constexpr int KEY_ROLE = Qt::UserRole;

QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

constexpr const char* CHOOSER_STYLE =
    "QDialog#resultsColumnChooser { background: #050D15; }"
    "QDialog#resultsColumnChooser QLabel { color: #C9D7E3; }"
    "QListWidget#resultsColumnList { background: #f7f9fb; color: #17202a; }"
    "QListWidget#resultsColumnList::item { padding: 3px; }"
    "QListWidget#resultsColumnList::item:selected { background: #cfe8ff; color: #0b1620; }";

}  // namespace

ResultsColumnChooser::ResultsColumnChooser(const std::vector<std::string>& shown, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("resultsColumnChooser"));
    setWindowTitle(QStringLiteral("Choose Columns"));
    setStyleSheet(QString::fromLatin1(CHOOSER_STYLE));
    resize(420, 560);
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(QStringLiteral("Tick the columns to show; drag a line to move its column."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("resultsColumnList"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_reset = buttons->addButton(QStringLiteral("Reset Columns"), QDialogButtonBox::ResetRole);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_reset, &QPushButton::clicked, this, &ResultsColumnChooser::reset_columns);
    connect(m_list, &QListWidget::itemChanged, this, &ResultsColumnChooser::_update_ok);
    layout->addWidget(buttons);
    // Filling comes last because it reaches m_ok through _update_ok.
    _fill(shown);
}

// Unknown and repeated keys are dropped. With fields 0 to 3 and keys naming 2, 0, 2, `order`
// becomes 2, 0 and `ticked` is 2; the rest follow in table order, giving 2, 0, 1, 3 with the first
// two ticked. Hidden fields are thus still offered.
void ResultsColumnChooser::_fill(const std::vector<std::string>& shown) {
    m_list->clear();
    std::vector<std::size_t> order;
    for (const std::string& key : shown)
        if (const auto field = screener_field_index(key); field && std::ranges::find(order, *field) == order.end())
            order.push_back(*field);
    // Taken before the unshown fields are appended, since it marks the boundary between ticked and
    // unticked rows.
    const std::size_t ticked = order.size();
    for (std::size_t field = 0; field < screener_fields().size(); ++field)
        if (std::ranges::find(order, field) == order.end()) order.push_back(field);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const ScreenerField& field = screener_fields()[order[i]];
        auto* item = new QListWidgetItem(text_of(field.label), m_list);
        // chosen() returns this key, not the visible label.
        item->setData(KEY_ROLE, text_of(field.key));
        item->setToolTip(text_of(field.tooltip));
        // Without Qt::ItemIsDropEnabled a dragged line can only land between items, not on one and
        // overwrite it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setCheckState(i < ticked ? Qt::Checked : Qt::Unchecked);
    }
    _update_ok();
}

std::vector<std::string> ResultsColumnChooser::chosen() const {
    std::vector<std::string> keys;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->checkState() == Qt::Checked) keys.push_back(item->data(KEY_ROLE).toString().toStdString());
    }
    return keys;
}

// Refills the list only; the Reset button neither accepts nor rejects, so the dialog stays open
// and can still be cancelled.
void ResultsColumnChooser::reset_columns() { _fill(default_display_columns()); }

void ResultsColumnChooser::_update_ok() {
    // A table needs at least one column.
    m_ok->setEnabled(!chosen().empty());
}

}  // namespace corvane
