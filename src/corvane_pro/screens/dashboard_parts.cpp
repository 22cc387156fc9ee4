/*
 * Builds the page frame and the small styling steps that dashboard screens use, turning theme
 * tokens into label style sheets. The market-data status is applied in two steps around the
 * header's construction: set_market_data_status fills the options beforehand, and
 * mark_sample_status restyles the finished line afterwards. Nothing here keeps state, and the
 * widgets made belong to the parents passed in.
 */
#include "corvane_pro/screens/dashboard_parts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/app_header.h"

namespace corvane {

QScrollArea* vertical_scroll_area(const QString& object_name, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(object_name);
    // Makes the content follow the viewport's size; otherwise it would keep its own.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return scroll;
}

// The screen's own layout holds just the scroll area, without margins, so sections must go into
// the returned layout, which sits on the canvas and scrolls.
QVBoxLayout* dashboard_page(QWidget* screen) {
    screen->setObjectName(QStringLiteral("appRoot"));
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    QScrollArea* scroll = vertical_scroll_area(QStringLiteral("dashboardScroll"), screen);
    auto* canvas = new QWidget(scroll);
    canvas->setObjectName(QStringLiteral("dashboardCanvas"));
    canvas->setMinimumWidth(1040);
    scroll->setWidget(canvas);
    outer->addWidget(scroll);

    auto* layout = new QVBoxLayout(canvas);
    layout->setContentsMargins(28, 20, 28, 18);
    layout->setSpacing(16);
    return layout;
}

// An unknown shown market or a difference in case alone, such as "Abc" and "ABC", gives an empty
// string. The two names go in through one arg call, so a percent sign in the first cannot be taken
// for a placeholder.
QString market_mismatch_text(const QString& shown_market, const QString& selected_market) {
    if (shown_market.isEmpty() || shown_market.toCaseFolded() == selected_market.toCaseFolded()) return {};
    return QStringLiteral(
               "SHOWING THE %1 SCAN  \u2022  %2 IS SELECTED: REFRESH DASHBOARD FOR SAVED %2 DATA OR RUN "
               "LIVE SCAN")
        .arg(shown_market.toUpper(), selected_market.toUpper());
}

void set_text_color(QLabel& label, std::string_view color) {
    label.setStyleSheet(QStringLiteral("color: %1;").arg(COLORS[color]));
}

namespace {

// `color` laid over the canvas at `share` of its strength.
QString tint(std::string_view color, double share) {
    const QColor top = COLORS.color(color);
    const QColor base = COLORS.color("background");
    // Adding 0.5 before the cast rounds to the nearest step: 200 over 20 at a share of 0.14 is 28
    // + 17.2 + 0.5 = 45.7, so 45.
    const auto mix = [share](int a, int b) { return static_cast<int>(a * share + b * (1.0 - share) + 0.5); };
    return QColor(mix(top.red(), base.red()), mix(top.green(), base.green()), mix(top.blue(), base.blue()))
        .name()
        .toUpper();
}

}  // namespace

void set_pill_color(QLabel& pill, std::string_view color) {
    if (color == "green") return;  // the style sheet's own pill
    pill.setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3;")
                           .arg(COLORS[color], tint(color, 0.14), tint(color, 0.55)));
}

void set_market_data_status(AppHeaderOptions& options, const MarketDataStatus& status) {
    options.market_data_status = status.text;
    options.market_data_tooltip = status.tooltip;
}

void mark_sample_status(AppHeader& header, const MarketDataStatus& status) {
    QLabel* line = header.market_data_status_label();
    // A header may have been built without a status line, and then there is nothing to mark.
    if (line == nullptr) return;
    line->setProperty("sample", status.sample);
    if (status.sample)
        line->setStyleSheet(
            QStringLiteral("color: %1; font-size: 13px; font-weight: 900; letter-spacing: .5px; padding: 2px 4px;")
                .arg(COLORS["amber"]));
}

}  // namespace corvane
