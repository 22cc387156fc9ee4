/*
 * Builds the WATCHLIST ACTIVITY card from the morning data and the callbacks given by its caller.
 * build_watchlist_activity stacks one button per activity metric, an optional change button, two
 * plain rows and the results button. The data is turned into labels once, during the build, so new
 * data needs a new card. A click travels the other way: each button holds its own callback, and a
 * metric button passes its view key along.
 */
#include "corvane_pro/screens/command_center_activity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "corvane_pro/screens/command_center_panels.h"
#include "corvane_pro/theme/theme.h"
#include "corvane_pro/widgets/labels.h"
#include "corvane_pro/widgets/vorn_card.h"

namespace corvane {

namespace {

// The color is a key looked up in COLORS, such as "blue" or "muted", not a CSS value.
QLabel* figure(const QString& text, std::string_view color, QWidget* parent) {
    auto* label = named_label(text, "activityValue", parent);
    label->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 850; color: %1;").arg(COLORS[color]));
    return label;
}

// The returned row has no parent, so the caller must add it to a layout; the labels belong to the
// given parent from the start. The stretch takes up the spare width between name and value.
QHBoxLayout* information_row(const QString& name, const QString& value, std::string_view color, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->addWidget(new MutedLabel(name, parent));
    row->addStretch(1);
    row->addWidget(figure(value, color, parent));
    return row;
}

}  // namespace

ActivityMetricButton::ActivityMetricButton(const command_center::ActivityMetric& metric, OpenView on_view_activity,
                                           QWidget* parent)
    : QPushButton(parent), m_metric(metric) {
    setObjectName(QStringLiteral("activityMetricButton"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(command_center::activity_tooltip(m_metric));
    setAccessibleName(command_center::activity_accessible_name(m_metric));
    // Must run before the callback is moved into the click handler at the end, because a
    // moved-from std::function no longer tells whether an action was given.
    setEnabled(on_view_activity && m_metric.count > 0);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(4);
    auto* caption = new MutedLabel(m_metric.caption, this);
    caption->setWordWrap(false);
    auto* count =
        figure(command_center::count_text(m_metric.count), command_center::activity_count_color(m_metric), this);
    // Mouse events skip the labels and land on the button beneath, so hovering or clicking on the
    // text counts as the button's own.
    for (QLabel* label : std::initializer_list<QLabel*>{caption, count})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(caption);
    layout->addStretch(1);
    layout->addWidget(count);

    // The handler reads the view key through the button instead of copying it. That holds because
    // m_metric is const and the connection ends with the button.
    if (on_view_activity)
        connect(this, &QPushButton::clicked, this,
                [this, open = std::move(on_view_activity)] { open(m_metric.view_key); });
}

SinceLastScanButton::SinceLastScanButton(std::function<void()> on_view_changes, std::optional<int> count, QWidget* parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("activityMetricButton"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("What changed since the previous scan of this market: new Ready setups, tier moves and "
                              "large VornScore moves."));
    setAccessibleName(count ? QStringLiteral("Since Last Scan: %1 changed").arg(*count) : QStringLiteral("Since Last Scan"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 3, 6, 3);
    layout->setSpacing(4);
    auto* caption = new MutedLabel(QStringLiteral("Since Last Scan"), this);
    caption->setWordWrap(false);
    // A count of 0 is a known result and shows "0"; only an absent count shows the dash. The
    // button can be clicked in both cases.
    m_count = figure(count ? QString::number(*count) : QStringLiteral("\u2014"), "blue", this);
    for (QLabel* label : std::initializer_list<QLabel*>{caption, m_count}) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(caption);
    layout->addStretch(1);
    layout->addWidget(m_count);
    // The callback is called without a test, so it must not be empty; build_watchlist_activity
    // creates this button only when changes.open is set.
    connect(this, &QPushButton::clicked, this, [open = std::move(on_view_changes)] { open(); });
}

namespace command_center {

VornCard* build_watchlist_activity(const MorningIntelligenceData& data, ActivityMetricButton::OpenView on_view_activity,
                                   std::function<void()> on_view_results, QWidget* parent, const ChangesAction& changes) {
    auto* card = command_center::titled_card(QStringLiteral("WATCHLIST ACTIVITY"), parent);
    card->body->setSpacing(5);
    // The callback is copied into each button, not moved, since the next pass needs it again. The
    // button also copies the metric, so the list may end with the loop.
    for (const ActivityMetric& metric : activity_metrics(data))
        card->body->addWidget(new ActivityMetricButton(metric, on_view_activity, card));
    if (changes.open) card->body->addWidget(new SinceLastScanButton(changes.open, changes.count, card));
    card->body->addLayout(information_row(QStringLiteral("Leading sectors"), leading_sectors_text(data.sector_leaders),
                                          leading_sectors_color(data.sector_leaders), card));
    card->body->addLayout(
        information_row(QStringLiteral("Exchange stocks analyzed"), count_text(data.stocks_analyzed), "muted", card));
    card->body->addStretch(1);
    auto* results = new QPushButton(QStringLiteral("Open Full Scan Results  \u2192"), card);
    results->setObjectName(QStringLiteral("secondaryButton"));
    // The enabled state is read from the callback before the next statement moves it away. Without
    // a callback the button still appears, but disabled and unconnected.
    results->setEnabled(static_cast<bool>(on_view_results));
    if (on_view_results) QObject::connect(results, &QPushButton::clicked, card, std::move(on_view_results));
    card->body->addWidget(results);
    return card;
}

}  // namespace command_center
}  // namespace corvane
