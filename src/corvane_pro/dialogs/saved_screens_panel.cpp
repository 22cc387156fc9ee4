/*
 * Shows the stored screens in a list and turns the buttons into store edits or a request to apply
 * a screen. The constructor loads the store and fills the list. Save, rename and delete go through
 * _edit, which runs the store call and rebuilds the list from the screens it returns. Row i of the
 * list widget stands for m_screens[i], so the two are refilled together in _show. Applying changes
 * nothing here: it emits the chosen screen for the window to act on.
 */
#include "corvane_pro/dialogs/saved_screens_panel.h"

#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/utils/error_name.h"

namespace corvane {

namespace {

constexpr const char* PANEL_STYLE =
    "QWidget#savedScreensPanel QLabel#savedScreensTitle { color: #C9D7E3; font-size: 13px; font-weight: 800; }"
    "QListWidget#savedScreensList { background: #f7f9fb; color: #17202a; }"
    "QListWidget#savedScreensList::item { padding: 4px; }"
    "QListWidget#savedScreensList::item:selected { background: #cfe8ff; color: #0b1620; }"
    "QLabel#savedScreensProblem { color: #F5B942; font-size: 12px; font-weight: 700; }";

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Ignores case, so "Momentum" finds "momentum".
bool same_name(const std::string& a, const QString& b) { return text_of(a).compare(b, Qt::CaseInsensitive) == 0; }

bool is_preset(const SavedScreen& screen) { return std::ranges::find(preset_screens(), screen) != preset_screens().end(); }

// Builds the tooltip, one fact to a line. The filter line is present even without a filter, while
// columns and sort appear when set: filter "rvol > 1.5" with 8 columns and no sort gives "Filter:
// rvol > 1.5" and "Columns: 8".
QString describe(const SavedScreen& screen) {
    QStringList lines;
    lines << (screen.filter.empty() ? QStringLiteral("Filter: none") : QStringLiteral("Filter: ") + text_of(screen.filter));
    if (!screen.columns.empty()) lines << QStringLiteral("Columns: %1").arg(screen.columns.size());
    if (screen.sort) lines << QStringLiteral("Sort: ") + text_of(screen_sort_text(*screen.sort));
    if (is_preset(screen)) lines << QStringLiteral("A preset shipped with Corvane Pro");
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

SavedScreensPanel::SavedScreensPanel(SavedScreenStore store, std::function<SavedScreen()> current,
                                     AskScreenName ask_name, QWidget* parent)
    : QWidget(parent), m_store(std::move(store)), m_current(std::move(current)), m_ask_name(std::move(ask_name)) {
    setObjectName(QStringLiteral("savedScreensPanel"));
    // A plain QWidget subclass needs this attribute for a style sheet background to be painted on
    // it.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(PANEL_STYLE));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 6, 0);
    layout->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Saved Screens"), this);
    title->setObjectName(QStringLiteral("savedScreensTitle"));
    layout->addWidget(title);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("savedScreensList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, 1);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("savedScreensProblem"));
    m_problem->setTextFormat(Qt::PlainText);
    m_problem->setWordWrap(true);
    m_problem->hide();
    layout->addWidget(m_problem);
    auto* buttons = new QGridLayout;
    buttons->setSpacing(4);
    // Creates a button, wires it to a member function and puts it in the grid. The grid joins the
    // panel's layout further down, so the button gets the panel as its parent explicitly.
    const auto add = [this, buttons](const QString& text, int row, int column, void (SavedScreensPanel::*action)()) {
        auto* button = new QPushButton(text, this);
        // Inside a dialog push buttons are auto-default, and Enter pressed in another field could
        // trigger one of them.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button, row, column);
        return button;
    };
    m_apply = add(QStringLiteral("Apply"), 0, 0, &SavedScreensPanel::apply_selected);
    // Save needs no selected row, so _update_buttons leaves it enabled.
    m_save = add(QStringLiteral("Save\u2026"), 0, 1, &SavedScreensPanel::save_current);
    m_rename = add(QStringLiteral("Rename\u2026"), 1, 0, &SavedScreensPanel::rename_selected);
    m_delete = add(QStringLiteral("Delete"), 1, 1, &SavedScreensPanel::delete_selected);
    m_apply->setToolTip(QStringLiteral("Show the chosen screen's filter, columns and sort"));
    m_save->setToolTip(QStringLiteral("Save the current filter, columns and sort as a named screen"));
    layout->addLayout(buttons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { apply_selected(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { _update_buttons(); });

    // A problem does not stop the filling: the screens that load() returned are listed below
    // either way.
    const SavedScreensLoad loaded = m_store.load();
    if (!loaded.problem.empty()) {
        m_problem->setText(text_of(loaded.problem));
        m_problem->show();
    }
    _show(loaded.screens);
}

void SavedScreensPanel::_show(std::vector<SavedScreen> screens, const QString& selected) {
    // Replaced before the widget is cleared, because clearing and refilling can emit
    // currentRowChanged, and the handler reads m_screens through _selected.
    m_screens = std::move(screens);
    m_list->clear();
    for (const SavedScreen& screen : m_screens) {
        auto* item = new QListWidgetItem(text_of(screen.name), m_list);
        item->setToolTip(describe(screen));
    }
    select(selected);
    // Called directly because no signal comes when the current row stays at -1. After the first
    // filling, for example, Apply, Rename and Delete would otherwise remain enabled with nothing
    // selected.
    _update_buttons();
}

// Without a match the current row stays as it is. The loop runs on after a match, so the last of
// several matching names wins.
void SavedScreensPanel::select(const QString& name) {
    for (int i = 0; i < static_cast<int>(m_screens.size()); ++i)
        if (same_name(m_screens[static_cast<std::size_t>(i)].name, name)) m_list->setCurrentRow(i);
}

std::optional<SavedScreen> SavedScreensPanel::_selected() const {
    const int row = m_list->currentRow();
    // The row is -1 when nothing is selected. The upper bound matters while _show is refilling and
    // the widget and m_screens may differ in length.
    if (row < 0 || row >= static_cast<int>(m_screens.size())) return std::nullopt;
    // Returns a copy, so the screen a caller holds stays valid when an edit replaces m_screens.
    return m_screens[static_cast<std::size_t>(row)];
}

void SavedScreensPanel::_update_buttons() {
    const bool chosen = _selected().has_value();
    m_apply->setEnabled(chosen);
    m_rename->setEnabled(chosen);
    m_delete->setEnabled(chosen);
}

std::optional<QString> SavedScreensPanel::_ask(const QString& title, const QString& initial) {
    // A supplied function takes the place of the input dialog. In both cases nullopt means
    // cancelled, while an accepted empty name comes back as an empty string.
    if (m_ask_name) return m_ask_name(this, title, initial);
    bool accepted = false;
    const QString name =
        QInputDialog::getText(this, title, QStringLiteral("Screen name:"), QLineEdit::Normal, initial, &accepted);
    if (!accepted) return std::nullopt;
    return name;
}

bool SavedScreensPanel::_edit(const std::function<std::vector<SavedScreen>()>& edit, const QString& selected) {
    try {
        // The edit finishes before _show begins, so if the store throws, the list and its
        // selection stay as they were.
        _show(edit(), selected);
    } catch (const std::exception& error) {
        show_readable_error(this, QStringLiteral("Saved screens"), QString::fromStdString(error_message_or_class(error)));
        return false;
    }
    // A file that was damaged is now replaced by a good one; its old copy stays aside.
    m_problem->hide();
    return true;
}

void SavedScreensPanel::apply_selected() {
    if (const auto screen = _selected()) Q_EMIT apply_requested(*screen);
}

void SavedScreensPanel::save_current() {
    const auto chosen = _selected();
    // Proposes the selected screen's name, or an empty field when no row is selected.
    const auto name = _ask(QStringLiteral("Save Screen"), chosen ? text_of(chosen->name) : QString());
    if (!name) return;
    // The window's state is read after the name is accepted, so cancelling never calls m_current.
    // Whatever name it returns is overwritten on the next line.
    SavedScreen screen = m_current ? m_current() : SavedScreen{};
    screen.name = name->trimmed().toStdString();
    // Capturing by reference works because _edit runs the function before it returns. The same
    // trimmed name goes to the store and to the selection, so " Gappers " is saved and then
    // selected as "Gappers".
    _edit([&] { return m_store.save(screen); }, name->trimmed());
}

void SavedScreensPanel::rename_selected() {
    const auto chosen = _selected();
    if (!chosen) return;
    const auto name = _ask(QStringLiteral("Rename Screen"), text_of(chosen->name));
    if (!name) return;
    // The old name comes from the copy made above. On success the row is selected again under its
    // new name; on failure the old list stays.
    _edit([&] { return m_store.rename(chosen->name, name->trimmed().toStdString()); }, name->trimmed());
}

void SavedScreensPanel::delete_selected() {
    const auto chosen = _selected();
    if (!chosen) return;
    // The store is called at once, with no question first. No name is passed for selection, so the
    // panel does not pick a neighbouring row for the user.
    _edit([&] { return m_store.remove(chosen->name); }, {});
}

}  // namespace corvane
