/*
 * Edits a saved list of symbols through a modal dialog and can start a scan of it. Typed or pasted
 * text is split into values: a single value and a list take separate paths into the store, with
 * separate feedback. The list widget is only a picture of the store, so each edit path changes the
 * store first and then refills the widget, on failure as well as on success. Selections and
 * messages are applied after that refill, because it clears the rows and rewrites the count line.
 * The scan callback runs only after the dialog has been accepted.
 */
#include "corvane_pro/dialogs/favorites_manager_dialog.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <stdexcept>

#include "corvane_pro/dialogs/corvane_list_warning.h"
#include "corvane_pro/services/portfolio_favorites.h"

namespace corvane {

namespace {

// The floor for the dialog's size; showEvent() may raise it but does not go below it.
const QSize MINIMUM_SIZE(500, 500);
constexpr int MAX_ENTRY_LENGTH = 4000;

constexpr const char* DESCRIPTION =
    "Save up to 100 stock symbols, then scan only this list without changing Top Opportunities or the main dashboard.";

// Reads what() as UTF-8 and uses the fallback only when it is empty, so a warning box has text to
// show.
QString message_or(const std::exception& error, const char* fallback) {
    const QString message = QString::fromUtf8(error.what());
    return message.isEmpty() ? QString::fromUtf8(fallback) : message;
}

// Enter in the symbol field adds the symbol; no button may take Enter for itself as well.
QPushButton* plain_button(const QString& text, QWidget* parent, const char* object_name = nullptr) {
    auto* button = new QPushButton(text, parent);
    if (object_name != nullptr) button->setObjectName(QString::fromLatin1(object_name));
    // Qt turns autoDefault on for push buttons inside a QDialog, and Enter in a line edit would
    // then click one of them besides emitting returnPressed.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

// The order matters: _build_layout() creates the widgets that reload() fills and that setFocus()
// needs. The store is held by reference, while the scan action is moved into the dialog.
FavoritesManagerDialog::FavoritesManagerDialog(PortfolioFavoritesStore& store, std::function<void()> scan_action,
                                               QWidget* parent)
    : QDialog(parent), m_store(store), m_scan_action(std::move(scan_action)) {
    setObjectName(QStringLiteral("favoritesManagerDialog"));
    setWindowTitle(QStringLiteral("Corvane List"));
    setModal(true);
    resize(560, 590);
    setMinimumSize(MINIMUM_SIZE);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    _build_layout();
    reload();
    m_symbol_edit->setFocus();
}

void FavoritesManagerDialog::_build_layout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(26, 22, 26, 22);
    layout->setSpacing(13);

    auto* title = new QLabel(QStringLiteral("CORVANE LIST"), this);
    title->setObjectName(QStringLiteral("favoritesManagerTitle"));
    layout->addWidget(title);
    auto* description = new QLabel(QString::fromUtf8(DESCRIPTION), this);
    description->setObjectName(QStringLiteral("favoritesManagerDescription"));
    description->setWordWrap(true);
    layout->addWidget(description);

    auto* entry_row = new QHBoxLayout;
    m_symbol_edit = new QLineEdit(this);
    m_symbol_edit->setObjectName(QStringLiteral("favoritesSymbolEdit"));
    m_symbol_edit->setPlaceholderText(QStringLiteral("Enter symbol, such as AAPL"));
    // Room for a pasted list ("KPTA, UPEU", or a column copied from a spreadsheet); each
    // symbol is still held to the store's rule of at most six characters.
    m_symbol_edit->setMaxLength(MAX_ENTRY_LENGTH);
    m_symbol_edit->setToolTip(QStringLiteral("Type one symbol, or paste a list separated by commas, spaces or new lines."));
    connect(m_symbol_edit, &QLineEdit::returnPressed, this, &FavoritesManagerDialog::add_symbol);
    entry_row->addWidget(m_symbol_edit, 1);
    m_add_button = plain_button(QStringLiteral("Add Symbol"), this, "primaryAction");
    connect(m_add_button, &QPushButton::clicked, this, &FavoritesManagerDialog::add_symbol);
    entry_row->addWidget(m_add_button);
    layout->addLayout(entry_row);

    m_count_label = new QLabel(this);
    m_count_label->setObjectName(QStringLiteral("favoritesCountLabel"));
    layout->addWidget(m_count_label);
    m_list_result = new QLabel(this);
    m_list_result->setObjectName(QStringLiteral("favoritesListResult"));
    m_list_result->setWordWrap(true);
    // The text repeats refused input word for word. The label's default format guesses between
    // plain and rich text, so a pasted tag could be rendered as markup; plain text also keeps the
    // line breaks between the parts.
    m_list_result->setTextFormat(Qt::PlainText);
    m_list_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_list_result->hide();
    layout->addWidget(m_list_result);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("favoritesList"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The lambda reads m_remove_button when the selection changes, not now, so it may be connected
    // before that button exists. No row may be selected until the button has been created below.
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            [this] { m_remove_button->setEnabled(!m_list->selectedItems().isEmpty()); });
    layout->addWidget(m_list, 1);

    auto* button_row = new QHBoxLayout;
    m_remove_button = plain_button(QStringLiteral("Remove Selected"), this);
    m_remove_button->setEnabled(false);
    connect(m_remove_button, &QPushButton::clicked, this, &FavoritesManagerDialog::remove_selected);
    button_row->addWidget(m_remove_button);
    button_row->addStretch();
    m_scan_button = plain_button(QStringLiteral("Scan This List"), this, "primaryAction");
    m_scan_button->setEnabled(static_cast<bool>(m_scan_action));
    connect(m_scan_button, &QPushButton::clicked, this, &FavoritesManagerDialog::scan_list);
    button_row->addWidget(m_scan_button);
    m_close_button = plain_button(QStringLiteral("Close"), this);
    // Close and a started scan both end in accept(), so the dialog's result code does not tell
    // them apart.
    connect(m_close_button, &QPushButton::clicked, this, &QDialog::accept);
    button_row->addWidget(m_close_button);
    layout->addLayout(button_row);
}

// Measured at show time, when the layout can report what the styled widgets need. expandedTo()
// takes the larger value in each direction: a layout minimum of 540 x 420 gives 540 x 500.
void FavoritesManagerDialog::showEvent(QShowEvent* event) {
    // Styled buttons can need more width than the fixed minimum with some fonts; never let the
    // button row overlap.
    setMinimumSize(MINIMUM_SIZE.expandedTo(layout()->minimumSize()));
    QDialog::showEvent(event);
}

// Refills the widget from the store. Clearing the rows drops the selection and the new rows start
// unselected, so the remove button ends up disabled; callers that want a selection or another
// count text must set it afterwards.
void FavoritesManagerDialog::reload() {
    const std::vector<std::string> symbols = m_store.load();
    m_list->clear();
    for (const std::string& symbol : symbols) m_list->addItem(QString::fromStdString(symbol));
    m_count_label->setText(
        QStringLiteral("%1 of %2 symbols saved").arg(symbols.size()).arg(PortfolioFavoritesStore::MAX_SYMBOLS));
    m_remove_button->setEnabled(!m_list->selectedItems().isEmpty());
}

// Compares the exact text, case included, so the caller must pass the symbol as it is stored. If
// no row matches, the selection stays as it was.
void FavoritesManagerDialog::_select(const QString& symbol) {
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        if (item->text() != symbol) continue;
        m_list->setCurrentItem(item);
        m_list->scrollToItem(item);
        return;
    }
}

// Handles both Enter and the add button. The result of an earlier list is hidden first so that it
// cannot be taken for the outcome of this entry.
void FavoritesManagerDialog::add_symbol() {
    m_list_result->hide();
    // Any blank a paste may bring (tabs, no-break spaces, line breaks) separates symbols.
    const std::vector<std::string> values = split_symbol_list(m_symbol_edit->text().simplified().toStdString());
    if (values.size() > 1) return _add_list(values);
    // Input that yields no value, such as an empty field, is passed on unsplit, so that the
    // store's own rule judges it.
    const std::string value = values.size() == 1 ? values.front() : m_symbol_edit->text().toStdString();
    std::string symbol;
    bool added = false;
    try {
        // The normalized form is needed here to find and show the row afterwards; add() is given
        // the value itself. If this call throws, add() is not reached.
        symbol = PortfolioFavoritesStore::normalize_symbol(value);
        added = m_store.add(value);
    } catch (const std::exception& error) {
        // Rule and limit errors (invalid_argument) and write errors alike; the field keeps the text.
        show_corvane_list_warning(this, message_or(error, "The symbol could not be saved."));
        reload();
        return;
    }
    m_symbol_edit->clear();
    reload();
    const QString shown = QString::fromStdString(symbol);
    _select(shown);
    // Must follow reload(), which writes the usual count into the same label. The next reload()
    // replaces this notice with the count again.
    if (!added) m_count_label->setText(shown + QStringLiteral(" is already in the Corvane List."));
}

// Builds one line per group and skips empty groups, so no blank line appears: with KPTA added,
// nothing already saved and BRK/B refused, the text has two lines. If all three groups are empty
// the result is an empty string.
QString symbol_list_result_text(const SymbolListAddition& result) {
    const auto joined = [](const std::vector<std::string>& symbols) {
        QStringList texts;
        for (const std::string& symbol : symbols) texts << QString::fromStdString(symbol);
        return texts.join(QStringLiteral(", "));
    };
    QStringList parts;
    if (!result.added.empty()) parts << QStringLiteral("Added ") + joined(result.added) + QStringLiteral(".");
    if (!result.already_saved.empty())
        parts << QStringLiteral("Already in the list: ") + joined(result.already_saved) + QStringLiteral(".");
    if (!result.refused.empty()) {
        QStringList refused;
        for (const SymbolListAddition::Refusal& refusal : result.refused)
            refused << QString::fromStdString(refusal.value) + QStringLiteral(" (") + QString::fromStdString(refusal.reason) +
                           QStringLiteral(")");
        parts << QStringLiteral("Not added: ") + refused.join(QStringLiteral(", ")) + QStringLiteral(".");
    }
    return parts.join(QLatin1Char('\n'));
}

// Hands all values to the store in one call. If that throws, the field is not touched and the
// whole paste can be tried again; otherwise the field is rewritten to hold the refused values
// only.
void FavoritesManagerDialog::_add_list(const std::vector<std::string>& values) {
    SymbolListAddition result;
    try {
        result = m_store.add_all(values);
    } catch (const std::exception& error) {
        show_corvane_list_warning(this, message_or(error, "The symbols could not be saved."));
        reload();
        return;
    }
    // What was refused stays in the field to be corrected; the rest is done.
    QStringList left;
    for (const SymbolListAddition::Refusal& refusal : result.refused) left << QString::fromStdString(refusal.value);
    // From "KPTA, BRK/B" with only the second refused, "BRK/B" remains, and the next Enter treats
    // it as a single symbol. With no refusals the joined text is empty, which clears the field.
    m_symbol_edit->setText(left.join(QStringLiteral(", ")));
    reload();
    m_list->clearSelection();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        // Selecting the new rows also enables the remove button through the selection signal, so a
        // list pasted by mistake can be taken out with one click.
        if (std::ranges::find(result.added, item->text().toStdString()) != result.added.end()) item->setSelected(true);
    }
    m_list_result->setText(symbol_list_result_text(result));
    m_list_result->setProperty("refusals", !result.refused.empty());
    // Qt does not evaluate style sheet rules again when a dynamic property changes; unpolish and
    // polish make a rule on "refusals" take effect.
    m_list_result->style()->unpolish(m_list_result);
    m_list_result->style()->polish(m_list_result);
    m_list_result->show();
}

void FavoritesManagerDialog::remove_selected() {
    m_list_result->hide();
    QStringList selected;
    // The texts are copied because reload() deletes the items.
    for (const QListWidgetItem* item : m_list->selectedItems()) selected << item->text();
    if (selected.isEmpty()) return;
    try {
        // Starts from the stored list instead of the widget's rows, so a symbol saved since the
        // last reload is not lost when the list is written back.
        std::vector<std::string> kept = m_store.load();
        std::erase_if(kept,
                      [&](const std::string& symbol) { return selected.contains(QString::fromStdString(symbol)); });
        m_store.save(kept);
    } catch (const std::exception& error) {
        show_corvane_list_warning(this, message_or(error, "The selected symbols could not be removed."));
    }
    // Runs after a failed save too, so the rows on screen again match what is stored.
    reload();
}

void FavoritesManagerDialog::scan_list() {
    // The button is disabled without an action, but this method is public and can be called
    // directly.
    if (!m_scan_action) return;
    if (m_store.load().empty()) {
        show_corvane_list_warning(this, QStringLiteral("Add at least one symbol before scanning this list."));
        return;
    }
    accept();
    // After the dialog has gone, so the scan's own dialogs do not open over the closing manager.
    QObject* context = parentWidget() != nullptr ? static_cast<QObject*>(parentWidget()) : QCoreApplication::instance();
    // The timer keeps its own copy of the action. Its context is the parent, or the application
    // without one, because Qt drops the call when the context is destroyed, and this dialog may be
    // gone by then.
    QTimer::singleShot(0, context, m_scan_action);
}

}  // namespace corvane
