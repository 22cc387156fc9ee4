/*
 * Checks two ways of making text fit its space: choosing a smaller font, and cutting the text with
 * an ellipsis. Each is tested as a free function with a given width and then as a label inside a
 * laid-out host, where the width comes from resizing. Expected widths are measured with the same
 * font metrics instead of being written down, so the tests do not depend on which font is
 * installed.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QVBoxLayout>

#include "corvane_pro/widgets/clamped_label.h"
#include "corvane_pro/widgets/fitted_label.h"

namespace corvane {
namespace {

QFont font_of(int pixels) {
    QFont font;
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

int width_at(int pixels, const QString& text) { return QFontMetrics(font_of(pixels)).horizontalAdvance(text); }

TEST(FittedPixelSize, KeepsTheLargestSizeThatFitsDownToTheFloor) {
    const QString text = QStringLiteral("Constructive");
    const QFont font = font_of(29);
    EXPECT_EQ(fitted_pixel_size(font, text, width_at(29, text) + 10, 29, 16), 29);
    // Offers exactly the width the text needs at 22 px. The answer may be 21, and the text one
    // pixel too wide, to leave room for rounding in the metrics.
    const int shrunk = fitted_pixel_size(font, text, width_at(22, text), 29, 16);
    EXPECT_LT(shrunk, 29);
    EXPECT_GE(shrunk, 21);
    EXPECT_LE(width_at(shrunk, text), width_at(22, text) + 1);
    // At 10 px of width even the floor overflows; the floor is returned all the same.
    EXPECT_EQ(fitted_pixel_size(font, text, 10, 29, 16), 16);  // never below the floor
}

TEST(FittedLabel, TakesASmallerSizeInANarrowColumnAndItsFloorSetsTheMinimum) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new FittedLabel(QStringLiteral("Constructive"), QStringLiteral("font-weight: 900;"), 29, 16, &host);
    layout->addWidget(label);
    EXPECT_EQ(label->pixel_size(), 29);
    EXPECT_TRUE(label->styleSheet().contains(QStringLiteral("font-size: 29px")));

    // Two thirds of the width at 29 px calls for roughly 19 px, which lies between the floor of 16
    // and the full size, so the label has to shrink without reaching its floor.
    host.resize(label->fontMetrics().horizontalAdvance(label->text()) * 2 / 3, 60);
    host.show();
    layout->activate();
    EXPECT_LT(label->pixel_size(), 29);
    EXPECT_LE(label->fontMetrics().boundingRect(label->text()).width(), label->contentsRect().width() + 1);
    // If the minimum followed the preferred 29 px, the layout could not make the column narrow
    // enough for the font to shrink.
    EXPECT_LT(label->minimumSizeHint().width(), width_at(20, label->text()));
}

TEST(ClampedText, CutsAfterTheLastLineThatFitsWithAnEllipsis) {
    const QFont font = font_of(12);
    const QString short_text = QStringLiteral("Ready for disciplined execution.");
    EXPECT_EQ(clamped_text(short_text, font, 400, 2), short_text);
    const QString long_text = QStringLiteral(
        "A+ breakout, institutional setup with strong confirmation. Ready for disciplined execution while respecting "
        "low "
        "risk, with volume and timeframe confirmation aligned across the daily and hourly charts.");
    const QString clamped = clamped_text(long_text, font, 200, 2);
    EXPECT_TRUE(clamped.endsWith(QChar(0x2026))) << clamped.toStdString();
    // Wraps the result again at the same width. The 1000 px of height is just room to measure in,
    // so a third line would show up in the height.
    const QRect two_lines = QFontMetrics(font).boundingRect(QRect(0, 0, 200, 1000), Qt::TextWordWrap, clamped);
    EXPECT_LE(two_lines.height(), 2 * QFontMetrics(font).lineSpacing());
    EXPECT_TRUE(long_text.startsWith(clamped.left(20)));
}

TEST(ClampedLabel, ShowsWhatItsHeightHoldsAndTheWholeTextAsTooltip) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    const QString text = QStringLiteral(
        "C institutional, relative strength opportunity, but the move is extended. Wait for a controlled reset before "
        "considering entry.");
    auto* label = new ClampedLabel(text, &host);
    // Room for two lines and two spare pixels, which forces a cut at the narrow width.
    label->setMaximumHeight(2 * label->fontMetrics().lineSpacing() + 2);
    layout->addWidget(label);
    host.resize(220, 120);
    host.show();
    layout->activate();
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label->toolTip(), text);
    EXPECT_EQ(label->full_text(), text);
    // The label's own text is the shortened one by now, so widening can bring back the rest only
    // from the kept full text.
    host.resize(2000, 120);
    layout->activate();
    EXPECT_EQ(label->text(), text);  // room again: the whole text, no tooltip
    EXPECT_TRUE(label->toolTip().isEmpty());
}

}  // namespace
}  // namespace corvane
