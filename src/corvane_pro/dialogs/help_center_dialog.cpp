/*
 * Builds a dialog whose first tab is a searchable glossary and whose other tabs are documents read
 * during construction. Each edit of the search field rebuilds the term list from GLOSSARY_ENTRIES;
 * selecting its first row raises the list's change signal, and that signal fills the detail pane.
 * List items hold the entry's index, so a row of the filtered list still leads to its entry in the
 * full table. Tab positions double as section numbers, which ties the tab order to
 * HELP_CENTER_SECTIONS.
 */
#include "corvane_pro/dialogs/help_center_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "corvane_pro/dialogs/window_title.h"
#include "corvane_pro/legal/glossary.h"
#include "corvane_pro/release.h"

namespace corvane {

namespace {

constexpr const char* PAGE_STYLE =
    "<style>"
    "body { color: #DDE7EF; font-family: 'Segoe UI'; }"
    "h1 { color: #FFFFFF; font-size: 24px; }"
    ".category { color: #62BFFF; font-size: 12px; font-weight: 700; }"
    "p { font-size: 15px; line-height: 1.45; }"
    "</style>";

struct DocumentTab {
    const char* section;
    const char* title;
};

// The order must follow HELP_CENTER_SECTIONS after its first key, because section_index's result
// is used directly as a tab index. "privacy" is element 3 there and third here, behind the
// Glossary at 0, so it opens tab 3. Swapping two rows here alone would open the wrong document.
constexpr DocumentTab DOCUMENT_TABS[] = {
    {"beta", "Beta Guide"},
    {"terms", "Terms & Conditions"},
    {"privacy", "Privacy Notice"},
    {"risk", "Financial Risk"},
};

QString text_of(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// Inserts `body` as markup without escaping it, so a caller has to escape any text that is not
// meant as HTML.
QString page(const QString& body) {
    return QStringLiteral("<html><head>") + QString::fromLatin1(PAGE_STYLE) + QStringLiteral("</head><body>") + body +
           QStringLiteral("</body></html>");
}

// The match is exact, case included: "Terms" gives 0, the Glossary, just as an unknown key does.
int section_index(const QString& section) {
    for (size_t i = 0; i < HELP_CENTER_SECTIONS.size(); ++i)
        if (section == text_of(HELP_CENTER_SECTIONS[i])) return int(i);
    return 0;
}

}  // namespace

// Texts are upper-cased before they are escaped; the other way round, the escape sequences
// themselves would be upper-cased. The last paragraph is left out when `shown_as` is empty.
QString glossary_entry_html(const GlossaryEntry& entry) {
    return page(QStringLiteral("<div class=\"category\">") + text_of(entry.category).toUpper().toHtmlEscaped() +
                QStringLiteral("</div><h1>") + text_of(entry.term).toHtmlEscaped() + QStringLiteral("</h1><p>") +
                text_of(entry.definition).toHtmlEscaped() + QStringLiteral("</p>") +
                (entry.shown_as.empty() ? QString()
                                        : QStringLiteral("<p>Shown on the dashboards as ") +
                                              text_of(entry.shown_as).toUpper().toHtmlEscaped() +
                                              QStringLiteral("\u2122.</p>")));
}

HelpCenterDialog::HelpCenterDialog(QWidget* parent, const QString& initial_section, LegalDocumentLoader loader)
    : QDialog(parent) {
    setObjectName(QStringLiteral("helpCenterDialog"));
    setWindowTitle(window_title(QStringLiteral("Help & Legal")));
    resize(980, 720);
    setMinimumSize(820, 600);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);

    auto* title = new QLabel(QStringLiteral("CORVANE PRO HELP & LEGAL"), this);
    title->setObjectName(QStringLiteral("helpCenterTitle"));
    layout->addWidget(title);

    auto* subtitle = new QLabel(
        QStringLiteral("Search the Corvane Pro glossary or review the current private-beta guide and legal documents."), this);
    subtitle->setObjectName(QStringLiteral("helpCenterSubtitle"));
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("helpCenterTabs"));
    m_tabs->addTab(_build_glossary_tab(), QStringLiteral("Glossary"));
    // A loader that throws here ends the constructor; the widgets built so far are children of the
    // dialog and go with its QDialog base.
    for (const DocumentTab& tab : DOCUMENT_TABS)
        m_tabs->addTab(make_legal_document_view(tab.section, loader, m_tabs), shown_literally(QString::fromUtf8(tab.title)));
    // Selecting waits until the tabs exist, since QTabWidget ignores an index it does not have
    // yet.
    m_tabs->setCurrentIndex(section_index(initial_section));
    layout->addWidget(m_tabs, 1);

    auto* version = new QLabel(QStringLiteral("Current acceptance version: ") + QString::fromUtf8(LEGAL_VERSION), this);
    version->setObjectName(QStringLiteral("helpCenterVersion"));
    layout->addWidget(version);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QWidget* HelpCenterDialog::_build_glossary_tab() {
    auto* tab = new QWidget(this);
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(12, 14, 12, 12);
    layout->setSpacing(10);

    auto* row = new QHBoxLayout();
    row->addWidget(new QLabel(QStringLiteral("Search terms:"), tab));
    m_search = new QLineEdit(tab);
    m_search->setObjectName(QStringLiteral("glossarySearch"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(QStringLiteral("Try VornScore, breadth, breakout-ready, risk, or portfolio\u2026"));
    row->addWidget(m_search, 1);
    m_count = new QLabel(tab);
    m_count->setObjectName(QStringLiteral("glossaryCount"));
    row->addWidget(m_count);
    layout->addLayout(row);

    auto* splitter = new QSplitter(Qt::Horizontal, tab);
    m_list = new QListWidget(splitter);
    m_list->setObjectName(QStringLiteral("glossaryList"));
    m_list->setMinimumWidth(260);
    m_detail = new QTextBrowser(splitter);
    m_detail->setObjectName(QStringLiteral("glossaryDetail"));
    m_detail->setOpenExternalLinks(true);
    splitter->addWidget(m_list);
    splitter->addWidget(m_detail);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({300, 600});
    layout->addWidget(splitter, 1);

    // Both signals are connected after the widgets they reach exist and before the first fill,
    // whose row selection would otherwise leave the detail pane blank.
    connect(m_list, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* current) { _show_entry(current); });
    connect(m_search, &QLineEdit::textChanged, this, &HelpCenterDialog::_apply_search);
    _apply_search(QString());
    return tab;
}

void HelpCenterDialog::_apply_search(const QString& text) {
    const QString query = text.trimmed().toCaseFolded();
    // Clearing can report a null current item, which _show_entry ignores.
    m_list->clear();
    for (size_t i = 0; i < GLOSSARY_ENTRIES.size(); ++i) {
        const GlossaryEntry& entry = GLOSSARY_ENTRIES[i];
        // The dashboards' name of a reading finds it too ("market pulse" finds Verire Vivev).
        const QString haystack = text_of(entry.category) + QLatin1Char(' ') + text_of(entry.term) + QLatin1Char(' ') +
                                 text_of(entry.shown_as) + QLatin1Char(' ') + text_of(entry.definition);
        // The whole query is one substring, not separate words: "risk portfolio" needs the two
        // side by side. An empty query matches everything, which is how the full list appears at
        // first.
        if (!haystack.toCaseFolded().contains(query)) continue;
        auto* item = new QListWidgetItem(text_of(entry.term), m_list);
        item->setToolTip(text_of(entry.category));
        item->setData(Qt::UserRole, int(i));
    }
    const int count = m_list->count();
    m_count->setText(QString::number(count) + (count == 1 ? QStringLiteral(" term") : QStringLiteral(" terms")));
    if (count > 0) {
        // No row is current after the rebuild, so this raises currentItemChanged and shows the
        // first match.
        m_list->setCurrentRow(0);
        return;
    }
    // With no rows there is no selection to trigger _show_entry, so the page is written directly;
    // the last definition would otherwise stay beside an empty list.
    m_detail->setHtml(page(QStringLiteral("<h2>No matching term</h2><p>Try a broader word or clear the search box.</p>")));
}

void HelpCenterDialog::_show_entry(QListWidgetItem* item) {
    if (item == nullptr) return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index < 0 || size_t(index) >= GLOSSARY_ENTRIES.size()) return;
    m_detail->setHtml(glossary_entry_html(GLOSSARY_ENTRIES[size_t(index)]));
}

}  // namespace corvane
