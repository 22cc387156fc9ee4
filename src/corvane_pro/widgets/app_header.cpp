/*
 * Builds the dashboard header as one vertical stack: title and logo, action buttons, date and
 * clock, then the optional status line. The row builders create their widgets as children of the
 * header and keep pointers to those the accessors return; an optional widget that was not asked
 * for leaves its pointer null. Once the rows exist, a first tick fills the empty clock labels and
 * a one-second timer repeats it. The selection note is not built with the rest: it joins the
 * bottom of the stack when a text is first set.
 */
#include "corvane_pro/widgets/app_header.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "corvane_pro/theme/theme.h"
#include "corvane_pro/utils/datetime_format.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/labels.h"

namespace corvane {

namespace {

// The clock shows seconds, so a longer interval would visibly skip some of them.
constexpr int CLOCK_INTERVAL_MS = 1000;

// The button owns its copy of the callback through the connection, so the caller's function object
// may go away. An empty callback gives a button that does nothing when clicked. `parent` is also
// the connection's context, so the callback cannot run once the parent is destroyed.
QPushButton* action_button(const QString& caption, const char* object_name, const QString& tooltip,
                           std::function<void()> callback, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(object_name));
    button->setToolTip(tooltip);
    button->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    QObject::connect(button, &QPushButton::clicked, parent, [callback = std::move(callback)] {
        if (callback) callback();
    });
    return button;
}

// A word-wrapped label that asks for one line: it wraps only when its row cannot give it
// that width (QLabel alone would ask for a narrower, wrapped shape).
class OneLineWhenRoomLabel final : public QLabel {
public:
    OneLineWhenRoomLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

    // The hint is the width of the whole text on one line plus both margins and one spare pixel: a
    // text 240 wide without margins asks for 241. The height is then taken for that same width, so
    // the two always belong together.
    QSize sizeHint() const override {
        const QMargins margins = contentsMargins();
        const int width = fontMetrics().horizontalAdvance(text()) + 2 * margin() + margins.left() + margins.right() + 1;
        return {width, heightForWidth(width)};
    }
};

}  // namespace

// The locale is fixed, so day and month names do not follow the computer's language; capitals are
// applied after formatting.
QString header_date_text(const QDate& date) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(date, QStringLiteral("dddd, MMMM d, yyyy"))
        .toUpper();
}

// "AP" switches "hh" to the twelve-hour clock, so five seconds past midnight reads 12:00:05 AM,
// not 00:00:05.
QString header_time_text(const QTime& time) {
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("hh:mm:ss AP"));
}

std::vector<std::filesystem::path> header_logo_candidates() {
    return {asset_path("corvane_logo_horizontal.png"), asset_path("corvane_logo.png")};
}

// A file that is missing or unreadable simply fails to load and the next one is tried, so the
// order of the list is the order of preference. An empty list goes straight to the text.
void show_header_logo(QLabel& label, const std::vector<std::filesystem::path>& candidates) {
    for (const auto& candidate : candidates) {
        QPixmap image;
        if (!image.load(QString::fromStdString(candidate.string()))) continue;
        // The aspect ratio is kept, so only one side need reach its limit: 1200 by 200 becomes 300
        // by 50, and 600 by 600 becomes 58 by 58. Smaller images are enlarged by the same rule.
        label.setPixmap(image.scaled(300, 58, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    label.setText(QStringLiteral("CORVANE PRO"));
}

AppHeader::AppHeader(const QString& title, const QString& subtitle, const QString& generated_date,
                     const QString& generated_time, std::function<void()> on_refresh, AppHeaderOptions options,
                     QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("appHeader"));
    // The status line gets 22 more pixels of minimum height; without a status that room is not
    // reserved.
    setMinimumHeight(options.market_data_status.isEmpty() ? 188 : 210);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 10, 18, 10);
    layout->setSpacing(5);
    // The order of these calls is the order on screen from top to bottom. Each builder returns a
    // layout without a parent, and adding it here hands it over to the header's layout.
    layout->addLayout(_build_top_row(title, subtitle, options));
    layout->addLayout(_build_button_row(on_refresh, options));
    layout->addLayout(_build_date_row(generated_date, generated_time));
    if (!options.market_data_status.isEmpty()) {
        m_status_label = named_label(options.market_data_status, "headerMarketDataStatus", this);
        m_status_label->setAlignment(Qt::AlignCenter);
        m_status_label->setWordWrap(true);
        m_status_label->setStyleSheet(QStringLiteral(
            "color: #8FCBFF; font-size: 11px; font-weight: 800; letter-spacing: .35px; padding: 1px 4px;"));
        m_status_label->setToolTip(options.market_data_tooltip.isEmpty()
                                       ? QStringLiteral("Market-data access depends on the user's Alpaca subscription.")
                                       : options.market_data_tooltip);
        layout->addWidget(m_status_label);
    }

    // Shown once before the timer starts, so the generated time appears only as LAST UPDATED.
    _tick();
    // The timer is a member, so it stops with the header. The tick writes to labels made by the
    // date row without checking them, so the timer must not start before that row is built.
    m_clock.setInterval(CLOCK_INTERVAL_MS);
    connect(&m_clock, &QTimer::timeout, this, &AppHeader::_tick);
    m_clock.start();
}

QLayout* AppHeader::_build_top_row(const QString& title, const QString& subtitle, const AppHeaderOptions& options) {
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(named_label(title, "pageTitle", this));
    auto* subtitle_label = named_label(subtitle, "pageSubtitle", this);
    subtitle_label->setWordWrap(true);
    subtitle_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    titles->addWidget(subtitle_label);
    // This button shares its object name with the one in the action row, so a style rule for that
    // name reaches both and a lookup by name can find either. No pointer to it is kept.
    if (options.trailing_action) {
        // The left alignment keeps the button at its own width; its expanding size policy would
        // otherwise stretch it across the title column.
        titles->addWidget(action_button(options.trailing_action->caption, "headerNavigationButton", {},
                                        options.trailing_action->callback, this),
                          0, Qt::AlignLeft);
    }
    // The titles take all the spare width, which pushes the logo to the right edge.
    row->addLayout(titles, 1);

    m_logo = named_label({}, "headerLogo", this);
    m_logo->setContentsMargins(8, 1, 2, 0);
    m_logo->setMinimumWidth(260);
    // A logo at its full width of 300 plus the side margins of 8 and 2 needs 310 pixels, which
    // fits under this limit.
    m_logo->setMaximumWidth(320);
    m_logo->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_logo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    show_header_logo(*m_logo, header_logo_candidates());
    row->addWidget(m_logo, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

QLayout* AppHeader::_build_button_row(const std::function<void()>& on_refresh, const AppHeaderOptions& options) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // This stretch and its twin at the end share the spare width equally and so centre the
    // buttons, however many there are.
    row->addStretch(1);
    // Both the universe and its callback are needed; with only one of them there is no selector
    // and its accessor returns null.
    if (options.active_universe && options.on_universe_changed) {
        m_universe_selector = new UniverseSelector(options.active_universe->preset, options.on_universe_changed, this);
        m_universe_selector->setMinimumWidth(164);
        m_universe_selector->setMaximumWidth(190);
        row->addWidget(m_universe_selector);
    }
    m_refresh_button = action_button(
        options.refresh_text, "headerRefreshButton",
        QStringLiteral("Reload the latest saved dashboard data for the selected market. This does not run a new scan."),
        on_refresh, this);
    m_refresh_button->setMinimumWidth(options.refresh_min_width);
    m_refresh_button->setMaximumWidth(220);
    row->addWidget(m_refresh_button);
    if (options.on_scan) {
        m_scan_button = action_button(options.scan_text, "headerScanButton",
                                      QStringLiteral("Run a new live scan for the selected market using the Scan "
                                                     "Options dialog."),
                                      options.on_scan, this);
        m_scan_button->setMinimumWidth(options.scan_min_width);
        m_scan_button->setMaximumWidth(190);
        row->addWidget(m_scan_button);
    }
    // The place of this call puts the changes button after the scan button, or after refresh when
    // there is no scan button.
    if (options.changes_action) _add_changes_button(*row, options);
    if (options.navigation_action) {
        m_navigation_button = action_button(options.navigation_action->caption, "headerNavigationButton",
                                            QStringLiteral("Return to the Market Intelligence screen."),
                                            options.navigation_action->callback, this);
        m_navigation_button->setMinimumWidth(184);
        m_navigation_button->setMaximumWidth(220);
        row->addWidget(m_navigation_button);
    }
    row->addStretch(1);
    return row;
}

// Reads `changes_action` without testing it, so it may be called only when that option is set, as
// the button row does.
void AppHeader::_add_changes_button(QHBoxLayout& row, const AppHeaderOptions& options) {
    m_changes_button = action_button(QStringLiteral("Since Last Scan"), "headerChangesButton",
                                     QStringLiteral("What changed since the previous scan of this market: new Ready "
                                                    "setups, tier moves and large VornScore moves."),
                                     options.changes_action->callback, this);
    m_changes_button->setMinimumWidth(150);
    m_changes_button->setMaximumWidth(200);
    // Tests whether a count is known, not whether it is above zero: a known count of 0 still shows
    // a badge reading "0".
    if (options.changes_count) {
        // The layout belongs to the button itself, so the badge lies on the button's face, pushed
        // to its right end by the stretch.
        auto* layout = new QHBoxLayout(m_changes_button);
        layout->setContentsMargins(0, 0, 8, 0);
        layout->addStretch(1);
        m_changes_badge = named_label(QString::number(*options.changes_count), "changesBadge", m_changes_button);
        m_changes_badge->setAlignment(Qt::AlignCenter);
        // Lets the pointer pass through the badge, so clicks and hovering over it count as the
        // button's own.
        m_changes_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Assistive tools get a full phrase such as "3 changed since the last scan", where the
        // visible text is a bare number.
        m_changes_badge->setAccessibleName(QStringLiteral("%1 changed since the last scan").arg(*options.changes_count));
        layout->addWidget(m_changes_badge, 0, Qt::AlignVCenter);
    }
    row.addWidget(m_changes_button);
}

// The date, time and zone labels start empty and are filled by the tick. The two stretches centre
// them in the space left of the last-updated label, not in the header as a whole.
QLayout* AppHeader::_build_date_row(const QString& generated_date, const QString& generated_time) {
    auto* row = new QHBoxLayout;
    row->setSpacing(9);
    row->addStretch(1);
    m_date_label = named_label({}, "headerDate", this);
    row->addWidget(m_date_label);
    row->addWidget(named_label(QStringLiteral("|"), "headerDivider", this));
    m_time_label = named_label({}, "headerTime", this);
    row->addWidget(m_time_label);
    // The clock is the computer's: its zone stands beside it, as "ET" stands beside the scan's times.
    m_zone_label = named_label({}, "headerTimeZone", this);
    m_zone_label->setStyleSheet(QStringLiteral("color: #D0DBE4; font-size: 15px; font-weight: 850;"));
    m_zone_label->setToolTip(QStringLiteral("This computer's clock and time zone."));
    row->addWidget(m_zone_label, 0, Qt::AlignBottom);
    row->addStretch(1);
    m_last_updated_label = new OneLineWhenRoomLabel(
        QStringLiteral("LAST UPDATED: ") + generated_date + QStringLiteral("  ") + generated_time, this);
    m_last_updated_label->setObjectName(QStringLiteral("headerLastUpdated"));
    // The generated date and time come from the caller; as plain text they are shown literally and
    // never read as markup.
    m_last_updated_label->setTextFormat(Qt::PlainText);
    m_last_updated_label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_last_updated_label->setToolTip(
        QStringLiteral("The most recent time Corvane Pro market intelligence was generated or refreshed."));
    row->addWidget(m_last_updated_label, 0, Qt::AlignRight | Qt::AlignVCenter);
    return row;
}

// The label is made on the first non-empty text and reused from then on. Clearing a note that was
// never set creates nothing, so the label accessor still returns null.
void AppHeader::set_selection_note(const QString& text) {
    if (m_selection_note == nullptr) {
        if (text.isEmpty()) return;
        m_selection_note = named_label({}, "headerMarketMismatch", this, true);
        m_selection_note->setAlignment(Qt::AlignCenter);
        m_selection_note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: 850; letter-spacing: "
                                                       ".35px; padding: 1px 4px;")
                                            .arg(COLORS["amber"]));
        // Appending to the constructor's vertical layout puts the note below all that was built
        // there.
        layout()->addWidget(m_selection_note);
    }
    m_selection_note->setText(text);
    // A hidden widget takes no room in the layout, so an emptied note leaves no blank line.
    m_selection_note->setVisible(!text.isEmpty());
}

void AppHeader::_tick() {
    // All three texts come from one reading of the clock; separate readings around midnight could
    // pair the old date with the new time. The zone text is refreshed with them, not kept from the
    // start.
    const QDateTime now = QDateTime::currentDateTime();
    m_date_label->setText(header_date_text(now.date()));
    m_time_label->setText(header_time_text(now.time()));
    m_zone_label->setText(QString::fromStdString(clock_zone_text(now)));
}

}  // namespace corvane
