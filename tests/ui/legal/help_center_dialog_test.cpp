// The Help Center: its tabs and initial section, the glossary search, and literal texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "corvane_pro/dialogs/help_center_dialog.h"
#include "corvane_pro/legal/glossary.h"
#include "corvane_pro/legal/legal_documents.h"
#include "corvane_pro/theme/theme.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// Builds the dialog, drives its search field and tabs, and reads the outcome back from the
// widgets. Small helpers turn widget state into plain values to compare: a caption as the user
// sees it, the terms in the list and the selected term. The glossary tests check list, count
// label, selection and detail view together, because a search changes all four. Two tests work
// outside the usual setup: one renders a made-up entry in a bare browser, and one passes a loader
// that throws.
QString shown(QString caption) {
    // Doubled ampersands are parked as a control character first, since removing every "&" at once
    // would delete them too. "Terms && Conditions" thus gives "Terms & Conditions", while the "&"
    // of a shortcut such as "&Close" disappears.
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    caption.remove(QLatin1Char('&'));
    return caption.replace(QStringLiteral("\x01"), QStringLiteral("&"));
}

// Reads the list row by row. This gives the search hits, because the search takes other entries
// out of the list: count() is expected to be 0 when nothing matches.
QStringList listed_terms(const HelpCenterDialog& dialog) {
    QStringList terms;
    for (int i = 0; i < dialog.term_list()->count(); ++i) terms << dialog.term_list()->item(i)->text();
    return terms;
}

// Gives an empty string when no row is selected, as can happen with an empty list, so a comparison
// fails instead of reading through a null item.
QString current_term(const HelpCenterDialog& dialog) {
    const QListWidgetItem* item = dialog.term_list()->currentItem();
    return item ? item->text() : QString();
}

TEST(HelpCenter, HasItsTitlesTabsAndVersion) {
    HelpCenterDialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("helpCenterDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Help & Legal \u2014 Corvane Pro 1.1 \u2014 Private Beta 1"));
    EXPECT_EQ(dialog.size(), QSize(980, 720));
    EXPECT_EQ(dialog.minimumSize(), QSize(820, 600));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("helpCenterTitle"))->text(), QStringLiteral("CORVANE PRO HELP & LEGAL"));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("helpCenterSubtitle"))->text(),
              QStringLiteral("Search the Corvane Pro glossary or review the current private-beta guide and legal documents."));
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("helpCenterVersion"))->text(),
              QStringLiteral("Current acceptance version: private-beta-1-2026-08-17"));
    EXPECT_EQ(dialog.search_field()->placeholderText(),
              QStringLiteral("Try VornScore, breadth, breakout-ready, risk, or portfolio\u2026"));
    EXPECT_TRUE(dialog.search_field()->isClearButtonEnabled());

    const QString titles[] = {QStringLiteral("Glossary"), QStringLiteral("Beta Guide"), QStringLiteral("Terms & Conditions"),
                              QStringLiteral("Privacy Notice"), QStringLiteral("Financial Risk")};
    // Parallel to titles. The null entry marks the glossary tab, which holds no document, so the
    // loop below checks just its caption.
    const char* sections[] = {nullptr, "beta", "terms", "privacy", "risk"};
    // Stops the test on a wrong count, so the loop cannot ask for a tab that does not exist.
    ASSERT_EQ(dialog.tabs()->count(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shown(dialog.tabs()->tabText(i)), titles[i]);
        if (sections[i] == nullptr) continue;
        auto* view = qobject_cast<QTextBrowser*>(dialog.tabs()->widget(i));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->objectName(), QStringLiteral("legalDocumentBrowser"));
        // Comparing the plain text with the loaded document shows that nothing was dropped or read
        // as markup.
        EXPECT_EQ(view->toPlainText(), QString::fromStdString(load_legal_document(sections[i])));
    }

    // The dialog must be visible first; otherwise the final isVisible() check would pass even if
    // Close did nothing.
    dialog.show();
    auto* box = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    ASSERT_NE(box->button(QDialogButtonBox::Close), nullptr);
    box->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(HelpCenter, OpensAtTheTabOfItsInitialSection) {
    // The section "faq" matches no tab and stands for an unknown name, which falls back to the
    // glossary at index 0.
    const std::pair<const char*, int> cases[] = {{"glossary", 0}, {"beta", 1}, {"terms", 2},
                                                 {"privacy", 3},  {"risk", 4},  {"faq", 0}};
    for (const auto& [section, index] : cases) {
        HelpCenterDialog dialog(nullptr, QString::fromLatin1(section));
        EXPECT_EQ(dialog.tabs()->currentIndex(), index) << section;
    }
}

TEST(HelpCenter, ListsTheWholeGlossaryWithTheFirstTermShown) {
    HelpCenterDialog dialog;
    ASSERT_EQ(dialog.term_list()->count(), 50);
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("50 terms"));
    for (int i = 0; i < 50; ++i) {
        const QListWidgetItem* item = dialog.term_list()->item(i);
        EXPECT_EQ(item->text().toStdString(), std::string(GLOSSARY_ENTRIES[size_t(i)].term));
        EXPECT_EQ(item->toolTip().toStdString(), std::string(GLOSSARY_ENTRIES[size_t(i)].category));
        // The user role carries the entry's index in GLOSSARY_ENTRIES. In the unfiltered list this
        // equals the row.
        EXPECT_EQ(item->data(Qt::UserRole).toInt(), i);
    }
    EXPECT_EQ(current_term(dialog), QStringLiteral("Market Intelligence"));
    EXPECT_TRUE(dialog.detail_view()->toPlainText().startsWith(QStringLiteral("MARKET INTELLIGENCE")));
}

TEST(HelpCenter, SearchFiltersCountsAndRestores) {
    HelpCenterDialog dialog;
    // Blanks around the word and lower case are deliberate: the query must still find
    // "VornScore™".
    dialog.search_field()->setText(QStringLiteral("  vornscore "));
    const QStringList found = listed_terms(dialog);
    EXPECT_TRUE(found.contains(QStringLiteral("VornScore\u2122")));
    EXPECT_TRUE(found.contains(QStringLiteral("Verire Vivev")));  // its definition names VornScore
    EXPECT_FALSE(found.contains(QStringLiteral("Momentum")));
    EXPECT_GT(found.size(), 1);
    EXPECT_EQ(dialog.count_label()->text(), QString::number(found.size()) + QStringLiteral(" terms"));
    // A search also moves the selection to the first hit, and the detail view follows it.
    EXPECT_EQ(current_term(dialog), found.first());
    EXPECT_TRUE(dialog.detail_view()->toPlainText().contains(found.first()));

    // Replaces the earlier query with one that leaves a single hit, so the label must use the
    // singular "1 term".
    dialog.search_field()->setText(QStringLiteral("PRICE AS OF"));
    EXPECT_EQ(listed_terms(dialog), QStringList{QStringLiteral("Price As Of")});
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("1 term"));
    EXPECT_TRUE(dialog.detail_view()->toPlainText().contains(QStringLiteral("Price As Of")));

    // With no hits there is no entry to describe, so the detail view shows advice instead of the
    // last term's text.
    dialog.search_field()->setText(QStringLiteral("zebrafish"));
    EXPECT_EQ(dialog.term_list()->count(), 0);
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("0 terms"));
    EXPECT_EQ(dialog.detail_view()->toPlainText(),
              QStringLiteral("No matching term\nTry a broader word or clear the search box."));

    // Clearing the field brings back all 50 entries and selects the first again, although the
    // previous search left nothing selected.
    dialog.search_field()->clear();
    EXPECT_EQ(dialog.term_list()->count(), 50);
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("50 terms"));
    EXPECT_EQ(current_term(dialog), QStringLiteral("Market Intelligence"));
}

// The gauges call the two readings Market Pulse and Trading Confidence; either name finds them.
TEST(HelpCenter, SearchFindsAReadingByTheNameTheDashboardsShow) {
    HelpCenterDialog dialog;
    // Each case holds the query, the listed term it must find, and the dashboard name the detail
    // view must give. The third case searches by part of the listed term itself.
    for (const auto& [query, term, shown] :
         {std::tuple{"market pulse", "Verire Vivev", "MARKET PULSE\u2122"},
          std::tuple{"Trading Confidence", "Rizuzer Uzavazediz", "TRADING CONFIDENCE\u2122"},
          std::tuple{"rizuzer", "Rizuzer Uzavazediz", "TRADING CONFIDENCE\u2122"}}) {
        dialog.search_field()->setText(QString::fromUtf8(query));
        EXPECT_TRUE(listed_terms(dialog).contains(QString::fromUtf8(term))) << query;
        // The wanted term need not be the first hit, so its row is selected explicitly before the
        // detail view is read.
        for (int row = 0; row < dialog.term_list()->count(); ++row)
            if (dialog.term_list()->item(row)->text() == QString::fromUtf8(term)) dialog.term_list()->setCurrentRow(row);
        EXPECT_TRUE(dialog.detail_view()->toPlainText().contains(
            QStringLiteral("Shown on the dashboards as ") + QString::fromUtf8(shown)))
            << dialog.detail_view()->toPlainText().toStdString();
    }
}

TEST(HelpCenter, EntryTextsAreShownLiterally) {
    // The fields hold "&" and tags, so text put into the HTML without escaping would change the
    // result. The first is shown in capitals, the second as the heading and the third as the body.
    const GlossaryEntry entry{"Risk & Reward", "Score <b>", "Below 40 means <i>low</i> & calm."};
    const QString html = glossary_entry_html(entry);
    EXPECT_TRUE(html.contains(QStringLiteral("RISK &amp; REWARD")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h1>Score &lt;b&gt;</h1>")));
    // Reading the HTML back through a browser shows what the user sees: "&lt;b&gt;" becomes the
    // literal "<b>" again, and each field stands on its own line.
    QTextBrowser view;
    view.setHtml(html);
    EXPECT_EQ(view.toPlainText(), QStringLiteral("RISK & REWARD\nScore <b>\nBelow 40 means <i>low</i> & calm."));
}

TEST(HelpCenter, AMissingDocumentFailsTheConstruction) {
    // Fails for "beta" alone and returns a short text for any other section, so the exception can
    // come from just one document.
    const LegalDocumentLoader missing_beta = [](std::string_view section) -> std::string {
        if (section == "beta")
            throw fs::filesystem_error("cannot read legal document", fs::path("PRIVATE_BETA_TESTER_GUIDE.txt"),
                                       std::make_error_code(std::errc::no_such_file_or_directory));
        return "text";
    };
    // The dialog is asked to open at the glossary, yet the beta guide's error still leaves the
    // constructor. The documents are therefore loaded while the dialog is built, not when their
    // tab is first opened.
    EXPECT_THROW(HelpCenterDialog(nullptr, QStringLiteral("glossary"), missing_beta), fs::filesystem_error);
}

// Renders the themed dialog for a visual check when CORVANE_RENDER_DIR is set.
TEST(HelpCenter, RendersForReview) {
    const char* folder = std::getenv("CORVANE_RENDER_DIR");
    if (folder == nullptr) GTEST_SKIP() << "set CORVANE_RENDER_DIR to render";
    // The style sheet belongs to the whole application, so it is cleared at the end, after the
    // block has destroyed the dialog. Otherwise later tests in this process would run with the
    // theme.
    qApp->setStyleSheet(APP_STYLESHEET);
    {
        HelpCenterDialog dialog;
        dialog.show();
        dialog.search_field()->setText(QStringLiteral("vornscore"));
        // Lets pending layout and paint events run, so the picture shows the filtered list.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/help_center_glossary.png")));
        // Index 2 is the Terms & Conditions tab.
        dialog.tabs()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(QString::fromUtf8(folder) + QStringLiteral("/help_center_terms.png")));
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
}  // namespace corvane
