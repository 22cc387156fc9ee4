// No plain message box comes back: outside the readable-box factory, no program source
// constructs a QMessageBox or calls its static helpers (critical, warning, about, ...).
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

// The alternatives are, in order, a static helper call, new, make_unique or make_shared, a named
// variable, and a temporary. The named variable needs white space and then an identifier, so
// "QMessageBox& box", "QMessageBox* box" and "QMessageBox::Icon icon" stay out. The temporary
// allows no space before its bracket, which keeps out the style sheet text "QMessageBox {
// background". Listing about before aboutQt is harmless, since the match backtracks when no
// parenthesis follows.
const QRegularExpression PLAIN_BOX(
    QStringLiteral(R"(QMessageBox\s*::\s*(critical|warning|information|question|about|aboutQt)\s*\()"
                   R"(|\bnew\s+QMessageBox\b)"
                   R"(|\bmake_(unique|shared)\s*<\s*QMessageBox\s*>)"
                   R"(|\bQMessageBox\s+[A-Za-z_]\w*\s*[({;])"
                   R"(|\bQMessageBox[({])"));

// Searches the whole text, comments and string literals included, so even a commented-out call
// counts as a use.
bool uses_plain_box(const std::string& code) { return PLAIN_BOX.match(QString::fromStdString(code)).hasMatch(); }

TEST(PlainBoxCheck, RecognisesEveryWayOfMakingAPlainBoxAndNothingElse) {
    // The false cases are near misses: each names QMessageBox without constructing one or calling
    // a helper.
    const std::vector<std::pair<const char*, bool>> cases = {
        {"QMessageBox::warning(this, title, text);", true},
        {"QMessageBox::critical (nullptr, t, m);", true},
        {"QMessageBox::information(this, t, m);", true},
        {"QMessageBox::about(this, t, m);", true},
        {"QMessageBox::question(this, t, m);", true},
        {"QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);", true},
        {"QMessageBox box;", true},
        {"QMessageBox{QMessageBox::Warning, t, m}.exec();", true},
        {"auto* box = new QMessageBox(this);", true},
        {"auto box = std::make_unique<QMessageBox>();", true},
        {"#include <QMessageBox>", false},
        {"\"QMessageBox { background: #071827; }\"", false},
        {"show_readable_box(this, QMessageBox::Critical, title, text);", false},
        {"QMessageBox::Icon icon = QMessageBox::Information;", false},
        {"QMessageBox* box = create_readable_box(parent, icon, title, text);", false},
        {"auto* box = qobject_cast<QMessageBox*>(widget);", false},
        {"box->done(QMessageBox::Ok);", false},
        {"void make_readable(QMessageBox& box, const QWidget* window);", false},
    };
    for (const auto& [code, plain] : cases) EXPECT_EQ(uses_plain_box(code), plain) << code;
}

TEST(PlainBoxCheck, NoProgramSourceOutsideTheFactoryMakesAPlainBox) {
    const fs::path root = CORVANE_TEST_SOURCE_DIR;
    std::vector<std::string> offenders;
    std::size_t scanned = 0;
    for (const char* folder : {"src", "tools"}) {
        // A missing folder makes the iterator throw, which fails the test instead of passing with
        // nothing scanned.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& path = entry.path();
            if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h")) continue;
            // The stem drops the extension, so this one test leaves out both the header and the
            // source of the factory.
            if (path.stem() == "readable_message_box") continue;
            ++scanned;
            // Offenders are gathered, not asserted one by one, so a failure names them together,
            // relative to the root.
            if (uses_plain_box(test::read_file(path))) offenders.push_back(fs::relative(path, root).string());
        }
    }
    EXPECT_GT(scanned, 100U);  // the walk really reached the sources
    EXPECT_TRUE(offenders.empty()) << "plain QMessageBox in: " << ::testing::PrintToString(offenders)
                                   << " (use dialogs/readable_message_box.h)";
}

}  // namespace
}  // namespace corvane
