/*
 * Builds the dashboard's cards as plain Qt widgets, filled once from the values handed in.
 * Percentages, alert texts and colour tokens come from the rules functions; the code here looks a
 * token up in COLORS, writes it into a style sheet and stacks the labels in a card's body layout.
 * Each widget gets a parent at creation, so Qt's object tree frees it and callers hold plain
 * pointers. Nothing stays connected to the briefing, so new values need new cards. Stretches at
 * the end of a body take up spare height, which keeps the contents together when a grid row makes
 * the card taller.
 */
#include "corvane_pro/screens/command_center_panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "corvane_pro/screens/command_center_structure.h"
#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/clamped_label.h"
#include "corvane_pro/widgets/fitted_label.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/vorn_card.h"

namespace corvane::command_center {

namespace {

// Shared by level_bar() and the breadth card's own bar, so both can shrink equally far.
constexpr int MIN_BAR_WIDTH = 24;

QString text_of(const std::string& text) { return QString::fromStdString(text); }

// Hands back the label it was given, so the call can sit inside addWidget(). The new style sheet
// replaces one set on the label earlier; it does not add to it.
QLabel* styled(QLabel* label, const QString& style) {
    label->setStyleSheet(style);
    return label;
}

// `rest` must end in a semicolon, because the colour declaration is appended directly behind it:
// "font-weight: 750;" becomes "font-weight: 750; color: ...;". `color` is a key of COLORS, not a
// CSS colour.
QString color_style(const char* rest, std::string_view color) {
    return QString::fromLatin1(rest) + QStringLiteral(" color: ") + COLORS[color] + QLatin1Char(';');
}

// A label on the left, a stretch and a value on the right.
QHBoxLayout* value_row(QLabel* name, QLabel* value) {
    // The row has no parent yet; the caller's addLayout() takes ownership of it.
    auto* row = new QHBoxLayout;
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(value);
    return row;
}

// Rank 3 and the name Energy give the heading "#3 Energy". The rank is filled in before the name
// is appended, so a percent sign inside a name cannot be taken for a placeholder.
VornCard* sector_tile(const SectorInsight& sector, QWidget* parent) {
    auto* tile = new VornCard({}, QStringLiteral("vornCard"), parent);
    tile->body->setContentsMargins(9, 8, 9, 8);
    tile->body->setSpacing(3);
    const std::string_view color = sector_color(sector.status);
    auto* top = new QHBoxLayout;
    // Long sector names wrap inside the half-width tile instead of widening it.
    auto* name = named_label(QStringLiteral("#%1 ").arg(sector.rank) + text_of(sector.name), "sectorName", tile, true);
    top->addWidget(styled(name, QStringLiteral("font-weight: 750;")), 1);
    auto* status = named_label(text_of(sector.status), "sectorStatus", tile);
    // The name has stretch 1 and the status 0, so spare width goes to the name; the top alignment
    // keeps the status level with the first line of a wrapped name.
    top->addWidget(styled(status, color_style("font-size: 11px; font-weight: 750;", color)), 0, Qt::AlignTop);
    tile->body->addLayout(top);
    // The text shows the strength as delivered while the bar below clamps it: 104 would read "RS
    // 104" above a full bar.
    tile->body->addWidget(new MutedLabel(
        QStringLiteral("RS %1  \u2022  Breadth %2%").arg(sector.relative_strength).arg(sector.breadth_pct), tile));
    tile->body->addWidget(level_bar(sector.relative_strength, color, 5, tile));
    tile->body->addStretch(1);  // beside a taller tile the texts stay together at the top
    return tile;
}

// Only the heading carries the alert's colour, so a change of kind or tone shows there and the
// detail looks the same in each card.
VornCard* alert_card(const Alert& alert, QWidget* parent) {
    auto* card = new VornCard({}, QStringLiteral("vornCard"), parent);
    card->setMinimumHeight(66);
    card->body->setContentsMargins(9, 6, 9, 6);
    card->body->setSpacing(2);
    auto* heading = named_label(alert.heading, "alertHeading", card);
    card->body->addWidget(styled(heading, color_style("font-weight: 750;", alert_color(alert))));
    // Two lines at most: a longer detail ends in "…" and shows whole as its tooltip.
    auto* detail = new ClampedLabel(alert.detail, card);
    detail->setObjectName(QStringLiteral("muted"));
    detail->setMaximumHeight(30);
    card->body->addWidget(detail);
    return card;
}

}  // namespace

VornCard* titled_card(const QString& title, QWidget* parent) {
    auto* card = new VornCard(title, QStringLiteral("vornCard"), parent);
    // The title is made inside the VornCard constructor, so it has to be looked up among the
    // children. This runs before a caller adds anything, which is why a SectionTitle added later,
    // like the theme in the session plan, must turn on wrapping itself.
    for (auto* heading : card->findChildren<SectionTitle*>(Qt::FindDirectChildrenOnly)) heading->setWordWrap(true);
    return card;
}

QLabel* note_label(const QString& text, const char* object_name, QWidget* parent) {
    auto* note = named_label(text, object_name, parent, true);
    note->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(COLORS["muted"]));
    return note;
}

QProgressBar* level_bar(int value, std::string_view color, int radius, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 100);
    // QProgressBar ignores a value outside its range instead of limiting it, so without the clamp
    // a 130 would leave the bar empty rather than full.
    bar->setValue(std::clamp(value, 0, 100));
    bar->setTextVisible(false);
    bar->setMinimumWidth(MIN_BAR_WIDTH);  // a bar without text can be as narrow as its column
    // Each arg() fills the lowest placeholder still open, so the calls must follow the order %1 to
    // %4. A radius of 5 rounds the groove by 5px and the chunk by 4px; pass at least 1, or the
    // chunk's radius turns negative.
    bar->setStyleSheet(QStringLiteral("QProgressBar { background: #10243A; border: 1px solid %1; border-radius: %2px; }"
                                      "QProgressBar::chunk { background: %3; border-radius: %4px; }")
                           .arg(COLORS["border"])
                           .arg(radius)
                           .arg(COLORS[color])
                           .arg(radius - 1));
    return bar;
}

ScorecardWidgets build_scorecard(const Scorecard& scorecard, QWidget* parent) {
    // The labels are returned beside the card because the caller binds its help card to all four
    // widgets.
    ScorecardWidgets widgets;
    widgets.card = new VornCard({}, QStringLiteral("vornCard"), parent);
    QVBoxLayout* body = widgets.card->body;
    body->setContentsMargins(18, 15, 18, 15);
    body->setSpacing(3);
    // Heading and value keep one line in the narrow cards: they take a smaller size rather than cut.
    widgets.heading =
        new FittedLabel(scorecard.heading, QStringLiteral("font-weight: 900; color: #E4ECF3; letter-spacing: .5px;"),
                        14, 10, widgets.card);
    widgets.heading->setObjectName(QStringLiteral("muted"));
    widgets.value =
        new FittedLabel(scorecard.value, color_style("font-weight: 900;", scorecard.color), 29, 16, widgets.card);
    widgets.value->setObjectName(QStringLiteral("scorecardValue"));
    widgets.detail = styled(new MutedLabel(scorecard.detail, widgets.card),
                            QStringLiteral("font-size: 13px; font-weight: 750; color: #B9C8D6;"));
    // The loop order is the order on the card: heading, value, detail.
    for (QLabel* label : {widgets.heading, widgets.value, widgets.detail}) {
        label->setAlignment(Qt::AlignCenter);
        body->addWidget(label);
    }
    return widgets;
}

VornCard* build_heat_map(const std::vector<SectorInsight>& sectors, QWidget* parent) {
    auto* card = titled_card(QStringLiteral("SECTOR LEADERSHIP HEAT MAP"), parent);
    auto* grid = new QGridLayout;
    grid->setSpacing(7);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // Tiles fill row by row: index 4, the fifth sector, lands in row 2, column 0. The cap of eight
    // gives four rows at most, and sectors beyond it are left out without a notice.
    for (std::size_t i = 0; i < sectors.size() && i < MAX_HEAT_MAP_TILES; ++i)
        grid->addWidget(sector_tile(sectors[i], card), static_cast<int>(i / 2), static_cast<int>(i % 2));
    card->body->addLayout(grid);
    if (sectors.empty())
        card->body->addWidget(note_label(
            QStringLiteral("No sector leaders: this scan's data names no sectors to rank."), "heatMapNote", card));
    card->body->addStretch(1);
    return card;
}

VornCard* build_alerts(const std::vector<Alert>& alerts, QWidget* parent) {
    auto* card = titled_card(QStringLiteral("ACTIONABLE ALERTS"), parent);
    card->body->setContentsMargins(14, 12, 14, 12);
    card->body->setSpacing(7);
    QScrollArea* scroll = vertical_scroll_area(QStringLiteral("alertsScroll"), card);
    auto* content = new QWidget(scroll);
    // The style sheet's selector matches this object name. A rule without it would cascade to the
    // alert cards inside and make them transparent too.
    content->setObjectName(QStringLiteral("alertsContent"));
    // The card's surface shows through between the alerts.
    content->setStyleSheet(QStringLiteral("QWidget#alertsContent { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(6);
    for (const Alert& alert : alerts) list->addWidget(alert_card(alert, content));
    list->addStretch(1);
    // The content is complete at this point, which matters twice: QScrollArea expects the layout
    // to be in place before setWidget(), and the width measured next must cover the longest
    // heading. A content hint of 260px and a 14px scroll bar give a minimum of 274px.
    scroll->setWidget(content);
    // A scroll area claims no width of its own; the alert headings (never wrapped) need theirs.
    scroll->setMinimumWidth(content->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
    card->body->addWidget(scroll);
    return card;
}

VornCard* build_market_structure(const MorningIntelligenceData& data, QWidget* parent) {
    auto* card = titled_card(QStringLiteral("MARKET STRUCTURE"), parent);
    card->body->addWidget(new MarketStructureColumns(structure_columns(data), card));
    card->body->addWidget(new MutedLabel(text_of(data.market_character), card));
    // This note names the figures behind the bars, so it has to change together with
    // structure_columns().
    card->body->addWidget(note_label(structure_bars_note(data), "structureNote", card));
    card->body->addStretch(1);
    return card;
}

VornCard* build_market_breadth(const MorningIntelligenceData& data, QWidget* parent) {
    auto* card = titled_card(QStringLiteral("MARKET BREADTH"), parent);
    // The figure, the bar and the three shares all derive from this one number. "Healthy" gives
    // 72, so the card shows 72%, a bar at 72, and shares of 72, 18 and 10.
    const int breadth = breadth_proxy(data.breadth_state);
    const std::string_view color = breadth_color(data.breadth_state);
    auto* figure = named_label(QStringLiteral("%1%").arg(breadth), "breadthFigure", card);
    figure->setAlignment(Qt::AlignCenter);
    card->body->addWidget(styled(figure, color_style("font-size: 50px; font-weight: 900; padding: 18px;", color)));
    auto* state = named_label(text_of(data.breadth_state), "breadthState", card);
    state->setAlignment(Qt::AlignCenter);
    card->body->addWidget(styled(state, color_style("font-size: 19px; font-weight: 850;", color)));
    auto* bar = new QProgressBar(card);
    bar->setRange(0, 100);
    // No clamp is needed: breadth_proxy() returns only its table values, 35 to 88, or 50.
    bar->setValue(breadth);
    bar->setTextVisible(false);
    bar->setMinimumWidth(MIN_BAR_WIDTH);
    card->body->addWidget(bar);
    const BreadthSplit split = breadth_split(breadth);
    // The tuples must all have the same type, since they form one initializer list; a new row
    // needs a literal name, an int and a COLORS key.
    for (const auto& [name, percent, share_color] :
         {std::tuple{"Advancing", split.advancing, "green"}, std::tuple{"Declining", split.declining, "red"},
          std::tuple{"Unchanged", split.unchanged, "muted"}}) {
        auto* value = named_label(QStringLiteral("%1%").arg(percent), "breadthShare", card);
        styled(value, color_style("font-size: 16px; font-weight: 850;", share_color));
        card->body->addLayout(value_row(new MutedLabel(QString::fromLatin1(name), card), value));
    }
    card->body->addWidget(note_label(breadth_note(data), "breadthNote", card));
    card->body->addStretch(1);
    // Placed after the stretch, so the count sits at the bottom edge of the card.
    card->body->addWidget(new MutedLabel(count_text(data.stocks_analyzed) + QStringLiteral(" stocks analyzed"), card));
    return card;
}

VornCard* build_session_plan(const MorningIntelligenceData& data, QWidget* parent) {
    auto* card = titled_card(QStringLiteral("SESSION PLAN"), parent);
    auto* theme = new SectionTitle(text_of(data.todays_theme), card);
    theme->setWordWrap(true);  // a long theme wraps in the narrow column
    card->body->addWidget(theme);
    card->body->addWidget(new BodyLabel(text_of(data.executive_insight), card));
    auto* discipline =
        named_label(QStringLiteral("DISCIPLINE: ") + text_of(data.daily_principle), "sessionDiscipline", card, true);
    // The discipline line keeps purple whatever the briefing says; no tone is applied here.
    card->body->addWidget(styled(discipline, color_style("font-weight: 750;", "purple")));
    card->body->addStretch(1);
    return card;
}

}  // namespace corvane::command_center
