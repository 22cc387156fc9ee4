// The Corvane List manager: what it shows, adding, removing and starting the list scan.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "corvane_pro/dialogs/corvane_list_warning.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/favorites_manager_dialog.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "support/temp_dir.h"
#include "support/ui_modal.h"

namespace corvane {
namespace {

// Each expected text is kept in one place because several tests compare against it: RULE for a
// malformed symbol and LIMIT for a symbol beyond the hundredth. The comparisons are exact, so a
// change of wording in the dialog has to be matched here.
const QString RULE = QStringLiteral("Enter a valid US stock symbol using letters, numbers, a period, or a hyphen.");
const QString LIMIT = QStringLiteral("The Corvane List can contain up to 100 symbols.");

QStringList list_texts(const QListWidget& list) {
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
    return texts;
}

QStringList selected_texts(const QListWidget& list) {
    QStringList texts;
    for (const QListWidgetItem* item : list.selectedItems()) texts << item->text();
    return texts;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own folder, a zero
// counter and no saved list. The member order matters: dir has to be built before store, whose
// path is made from it.
class FavoritesManager : public ::testing::Test {
protected:
    // Reads the list back through the store rather than from the widget, so a test can tell what
    // was really stored from what the dialog merely displays.
    std::vector<std::string> saved() const { return store.load(); }

    test::TempDir dir;
    int saves = 0;  // the store reads the clock once per write
    // The clock handed to the store does two jobs: it returns one fixed day and counts the calls.
    // Seeding with store.save() counts as a write too, which is why some tests set saves back to 0
    // before they act.
    PortfolioFavoritesStore store{dir / "portfolio_favorites.json", [this] {
                                      ++saves;
                                      return UtcTime{std::chrono::sys_days{std::chrono::year{2026} / 1 / 5}};
                                  }};
};

TEST_F(FavoritesManager, ShowsTheTitleFieldListAndButtons) {
    store.save({"AAPL", "BRK.B"});
    // The empty callback is enough to enable the scan button, which is checked further down.
    // Without a callback the button stays disabled.
    FavoritesManagerDialog dialog(store, [] {});
    EXPECT_EQ(dialog.objectName(), QStringLiteral("favoritesManagerDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Corvane List"));
    EXPECT_TRUE(dialog.isModal());
    EXPECT_EQ(dialog.size(), QSize(560, 590));
    EXPECT_EQ(dialog.minimumSize(), QSize(500, 500));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(26, 22, 26, 22));
    EXPECT_EQ(dialog.layout()->spacing(), 13);

    auto* title = dialog.findChild<QLabel*>(QStringLiteral("favoritesManagerTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("CORVANE LIST"));
    auto* description = dialog.findChild<QLabel*>(QStringLiteral("favoritesManagerDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->wordWrap());
    EXPECT_EQ(description->text(),
              QStringLiteral("Save up to 100 stock symbols, then scan only this list without changing "
                             "Top Opportunities or the main dashboard."));

    EXPECT_EQ(dialog.symbol_edit()->objectName(), QStringLiteral("favoritesSymbolEdit"));
    EXPECT_EQ(dialog.symbol_edit()->placeholderText(), QStringLiteral("Enter symbol, such as AAPL"));
    EXPECT_EQ(dialog.add_button()->text(), QStringLiteral("Add Symbol"));
    EXPECT_EQ(dialog.add_button()->objectName(), QStringLiteral("primaryAction"));
    EXPECT_EQ(dialog.count_label()->objectName(), QStringLiteral("favoritesCountLabel"));
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("2 of 100 symbols saved"));
    EXPECT_EQ(dialog.symbol_list()->objectName(), QStringLiteral("favoritesList"));
    EXPECT_EQ(dialog.symbol_list()->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list_texts(*dialog.symbol_list()), (QStringList{"AAPL", "BRK.B"}));
    EXPECT_EQ(dialog.remove_button()->text(), QStringLiteral("Remove Selected"));
    // The remove button follows the selection, and a freshly opened dialog has two rows but none
    // selected.
    EXPECT_FALSE(dialog.remove_button()->isEnabled());
    EXPECT_EQ(dialog.scan_button()->text(), QStringLiteral("Scan This List"));
    EXPECT_EQ(dialog.scan_button()->objectName(), QStringLiteral("primaryAction"));
    EXPECT_TRUE(dialog.scan_button()->isEnabled());
    EXPECT_EQ(dialog.close_button()->text(), QStringLiteral("Close"));

    dialog.show();
    // Focus may arrive only once the event loop has run after show(), so the check polls instead
    // of reading it at once.
    EXPECT_TRUE(test::wait_until([&] { return dialog.focusWidget() == dialog.symbol_edit(); }));
    // The field takes a pasted list; the store's rule still refuses a seventh character.
    QTest::keyClicks(dialog.symbol_edit(), QStringLiteral("ABCDEFG"));
    EXPECT_EQ(dialog.symbol_edit()->text(), QStringLiteral("ABCDEFG"));
    // The answerer has to exist before the click. The warning is modal and click() does not return
    // until it is answered, so the box can be examined on the very next line.
    test::MessageBoxAnswerer boxes;
    dialog.add_button()->click();
    // A lone refused symbol gets a message box. The same ABCDEFG inside a pasted list is reported
    // in the inline label instead, as the next test shows.
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, RULE);
}

// The three pastes go into one dialog, so each expected list builds on the one before. New symbols
// go to the end, and "aapl" in the second paste adds nothing because AAPL is already there.
TEST_F(FavoritesManager, APastedListAddsTheValidSymbolsAndListsTheRefusedOnesInline) {
    store.save({"AAPL"});
    FavoritesManagerDialog dialog(store);
    dialog.show();
    test::MessageBoxAnswerer boxes;
    const std::pair<QString, QStringList> cases[] = {
        {QStringLiteral("KPTA, UPEU"), {"AAPL", "KPTA", "UPEU"}},
        {QStringLiteral("msft\nnvda\r\naapl"), {"AAPL", "KPTA", "UPEU", "MSFT", "NVDA"}},
        {QStringLiteral("tsla\u00a0BRK/B ABCDEFG"), {"AAPL", "KPTA", "UPEU", "MSFT", "NVDA", "TSLA"}},
    };
    // Together the cases cover the separators: comma, line feed, carriage return with line feed,
    // non-breaking space and plain space. In the last one only TSLA is valid, so the stored list
    // grows from five symbols to six.
    for (const auto& [pasted, stored] : cases) {
        // Clearing first keeps text left over from one round from running into the next paste.
        dialog.symbol_edit()->clear();
        dialog.symbol_edit()->insert(pasted);  // as a paste does
        dialog.add_button()->click();
        EXPECT_EQ(list_texts(*dialog.symbol_list()), stored) << pasted.toStdString();
    }
    EXPECT_TRUE(boxes.seen().empty()) << "no modal box for a list";
    // One write comes from the seeding save and one from each of the three pastes, giving 4.
    // Writing once per symbol would give a higher number.
    EXPECT_EQ(saves, 4) << "one write per list";
    // Only the symbol added by the latest paste is selected, not those from earlier rounds.
    EXPECT_EQ(selected_texts(*dialog.symbol_list()), QStringList{"TSLA"});
    EXPECT_FALSE(dialog.list_result_label()->isHidden());
    EXPECT_EQ(dialog.list_result_label()->text(),
              QStringLiteral("Added TSLA.\nNot added: BRK/B (not a valid symbol), ABCDEFG (not a valid symbol)."));
    EXPECT_EQ(dialog.symbol_edit()->text(), QStringLiteral("BRK/B, ABCDEFG")) << "left to correct";
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("6 of 100 symbols saved"));

    // The next single add clears the list's verdict.
    dialog.symbol_edit()->setText(QStringLiteral("amd"));
    dialog.add_button()->click();
    EXPECT_TRUE(dialog.list_result_label()->isHidden());
}

// The text depends on the result struct alone, so no dialog, store or fixture is needed. A part
// with no symbols leaves out its whole line, and an entirely empty result gives an empty string.
TEST(SymbolListResult, SaysWhatWasAddedAlreadySavedAndRefused) {
    SymbolListAddition result;
    EXPECT_EQ(symbol_list_result_text(result), QString());
    result.added = {"KPTA"};
    result.already_saved = {"AAPL", "MSFT"};
    // Each refused entry pairs a symbol with its reason, and the reason is printed in brackets
    // after that symbol. This allows different reasons in one line.
    result.refused = {{"XB", "the list is full"}};
    EXPECT_EQ(symbol_list_result_text(result),
              QStringLiteral("Added KPTA.\nAlready in the list: AAPL, MSFT.\nNot added: XB (the list is full)."));
}

TEST_F(FavoritesManager, ScanningNeedsAScanAction) {
    FavoritesManagerDialog dialog(store);
    // The dialog was built without a callback, so there is nothing for the button to run and it is
    // disabled, whatever the list holds.
    EXPECT_FALSE(dialog.scan_button()->isEnabled());
}

TEST_F(FavoritesManager, AddingStoresTheNormalisedSymbolAndSelectsIt) {
    store.save({"AAPL"});
    FavoritesManagerDialog dialog(store);
    // The leading space and the lower case are both deliberate: " brk.b" has to be stored as
    // BRK.B.
    dialog.symbol_edit()->setText(QStringLiteral(" brk.b"));
    test::MessageBoxAnswerer boxes;
    dialog.add_button()->click();
    EXPECT_TRUE(boxes.seen().empty());
    EXPECT_EQ(saved(), (std::vector<std::string>{"AAPL", "BRK.B"}));
    EXPECT_TRUE(dialog.symbol_edit()->text().isEmpty());
    EXPECT_EQ(list_texts(*dialog.symbol_list()), (QStringList{"AAPL", "BRK.B"}));
    EXPECT_EQ(selected_texts(*dialog.symbol_list()), QStringList{"BRK.B"});
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("2 of 100 symbols saved"));
    // Adding selects the new row, and that selection in turn enables the remove button.
    EXPECT_TRUE(dialog.remove_button()->isEnabled());
}

TEST_F(FavoritesManager, EnterInTheFieldAddsOnce) {
    FavoritesManagerDialog dialog(store);
    dialog.show();
    ASSERT_TRUE(test::wait_until([&] { return dialog.focusWidget() == dialog.symbol_edit(); }));
    test::MessageBoxAnswerer boxes;
    QTest::keyClicks(dialog.symbol_edit(), QStringLiteral("msft"));
    QTest::keyClick(dialog.symbol_edit(), Qt::Key_Return);
    // Gives any queued second reaction to the Enter key time to happen before the writes and boxes
    // are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(saved(), std::vector<std::string>{"MSFT"});
    EXPECT_EQ(saves, 1);
    // A second add of the emptied field (a default button taking Enter too) would warn.
    EXPECT_TRUE(boxes.seen().empty());
    // Enter in a dialog can also trigger a default button and close it. Here it must only add the
    // symbol.
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(FavoritesManager, RefusedSymbolsWarnAndKeepTheField) {
    // Blank input has its own message, while a slash or a dollar sign falls under the general
    // rule.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("BRK/B"), RULE},
        {QStringLiteral("   "), QStringLiteral("Enter a stock symbol.")},
        {QStringLiteral("$AAPL"), RULE},
    };
    FavoritesManagerDialog dialog(store);
    for (const auto& [text, message] : cases) {
        dialog.symbol_edit()->setText(text);
        // A new answerer for each case starts with no boxes seen, so the count of 1 belongs to
        // this case alone.
        test::MessageBoxAnswerer boxes;
        dialog.add_button()->click();
        ASSERT_EQ(boxes.seen().size(), 1u) << text.toStdString();
        EXPECT_EQ(boxes.seen()[0].icon, QMessageBox::Warning);
        EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Corvane List"));
        EXPECT_EQ(boxes.seen()[0].text, message);
        // The field keeps exactly what was typed, even the three spaces, so that the user can
        // correct it.
        EXPECT_EQ(dialog.symbol_edit()->text(), text);
    }
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(saves, 0);
}

TEST_F(FavoritesManager, AnAlreadySavedSymbolChangesNothingOnDisk) {
    store.save({"AAPL", "NVDA"});
    // The file's bytes and the write counter are both checked. The clock is fixed, so rewriting
    // the same list could give identical bytes, and only the counter would reveal it.
    const std::string before = test::read_file(store.path());
    saves = 0;
    FavoritesManagerDialog dialog(store);
    dialog.symbol_edit()->setText(QStringLiteral("nvda "));
    dialog.add_button()->click();
    EXPECT_EQ(saves, 0);
    EXPECT_EQ(test::read_file(store.path()), before);
    // The count label doubles as the place for this notice, so a duplicate is reported there in
    // place of the usual count.
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("NVDA is already in the Corvane List."));
    EXPECT_EQ(selected_texts(*dialog.symbol_list()), QStringList{"NVDA"});
    EXPECT_TRUE(dialog.symbol_edit()->text().isEmpty());
}

TEST_F(FavoritesManager, TheHundredAndFirstSymbolIsRefused) {
    std::vector<std::string> hundred;
    // Makes S0 to S99, which are one hundred different symbols and exactly fill the list.
    for (int i = 0; i < 100; ++i) hundred.push_back("S" + std::to_string(i));
    store.save(hundred);
    FavoritesManagerDialog dialog(store);
    dialog.symbol_edit()->setText(QStringLiteral("ZZZ"));
    test::MessageBoxAnswerer boxes;
    dialog.add_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, LIMIT);
    EXPECT_EQ(dialog.symbol_list()->count(), 100);
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("100 of 100 symbols saved"));
    // The refused symbol stays in the field, as it does for a malformed one.
    EXPECT_EQ(dialog.symbol_edit()->text(), QStringLiteral("ZZZ"));
}

TEST_F(FavoritesManager, RemovesSeveralSelectedSymbolsInOneWrite) {
    store.save({"AAPL", "BRK.B", "NVDA", "MSFT"});
    saves = 0;
    FavoritesManagerDialog dialog(store);
    // Rows 0 and 2 are AAPL and NVDA. Removing by row number from the top down would shift the
    // later rows and take MSFT instead of NVDA, which the expected list would catch.
    dialog.symbol_list()->item(0)->setSelected(true);
    dialog.symbol_list()->item(2)->setSelected(true);
    ASSERT_TRUE(dialog.remove_button()->isEnabled());
    dialog.remove_button()->click();
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(saved(), (std::vector<std::string>{"BRK.B", "MSFT"}));
    EXPECT_EQ(list_texts(*dialog.symbol_list()), (QStringList{"BRK.B", "MSFT"}));
    EXPECT_EQ(dialog.count_label()->text(), QStringLiteral("2 of 100 symbols saved"));
    EXPECT_FALSE(dialog.remove_button()->isEnabled());
    // Called directly because the button is disabled by now and would ignore a click.
    dialog.remove_selected();  // nothing selected: nothing written
    EXPECT_EQ(saves, 1);
}

TEST_F(FavoritesManager, AWriteFailureWarnsAndShowsWhatIsStored) {
    // A regular file stands where the store needs a folder, so the path below it cannot be created
    // and the write fails without relying on file permissions.
    test::write_file(dir / "blocker", "a file where the folder should be");
    PortfolioFavoritesStore broken(dir / "blocker" / "portfolio_favorites.json");
    FavoritesManagerDialog dialog(broken);
    dialog.symbol_edit()->setText(QStringLiteral("AAPL"));
    test::MessageBoxAnswerer boxes;
    dialog.add_button()->click();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Corvane Pro could not save the Corvane List."));
    // The list shows what is stored, which is nothing, rather than the symbol whose save failed.
    // The field still holds AAPL for another try.
    EXPECT_EQ(dialog.symbol_list()->count(), 0);
    EXPECT_EQ(dialog.symbol_edit()->text(), QStringLiteral("AAPL"));
}

TEST_F(FavoritesManager, ScanningAnEmptyListWarnsAndStaysOpen) {
    int scans = 0;
    FavoritesManagerDialog dialog(store, [&] { ++scans; });
    dialog.show();
    test::MessageBoxAnswerer boxes;
    dialog.scan_button()->click();
    // A scan would be started through the event loop, so the loop has to run once before a count
    // of zero proves that none was queued.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_EQ(boxes.seen()[0].title, QStringLiteral("Corvane List"));
    EXPECT_EQ(boxes.seen()[0].text, QStringLiteral("Add at least one symbol before scanning this list."));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(scans, 0);
}

TEST_F(FavoritesManager, TheScanRunsOnlyAfterTheDialogHasClosed) {
    store.save({"AAPL"});
    QWidget window;
    // Starts as true so that the final check can pass only if the callback really ran and found
    // the dialog hidden.
    bool dialog_visible_during_scan = true;
    int scans = 0;
    // Declared before it is assigned because the callback captures the pointer by reference and
    // reads it later, when the scan runs.
    FavoritesManagerDialog* dialog = nullptr;
    dialog = new FavoritesManagerDialog(
        store,
        [&] {
            ++scans;
            dialog_visible_during_scan = dialog->isVisible();
        },
        &window);
    dialog->show();
    dialog->scan_button()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The click has already accepted the dialog, but the scan is still only queued. It runs in the
    // wait below, once control is back in the event loop.
    EXPECT_EQ(scans, 0);
    ASSERT_TRUE(test::wait_until([&] { return scans == 1; }));
    EXPECT_FALSE(dialog_visible_during_scan);
    // Deleted only after the callback has run, since the callback reads this pointer. Deleting a
    // child also takes it off its parent's list, so window does not delete it again.
    delete dialog;
}

TEST_F(FavoritesManager, TheWarningBoxIsTheLightReadableBoxWithAWideText) {
    QWidget parent;
    QMessageBox* box = create_corvane_list_warning(&parent, LIMIT);
    EXPECT_NE(qobject_cast<ReadableMessageBox*>(box), nullptr);
    EXPECT_EQ(box->parentWidget(), &parent);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Corvane List"));
    EXPECT_EQ(box->text(), LIMIT);
    // With plain text, any markup characters in a message are shown as they are instead of being
    // interpreted.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    const QString style = box->styleSheet();
    EXPECT_TRUE(style.contains(QStringLiteral("QMessageBox { background: #f4f6f8; }")));
    // show() returns at once, where exec() would block the test. The box also needs to be laid out
    // before the label's width means anything.
    box->show();
    // This is the object name Qt itself gives to the text label inside a QMessageBox.
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    EXPECT_GE(label->width(), 430);
    delete box;
}

}  // namespace
}  // namespace corvane
