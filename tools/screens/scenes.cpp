// The scenes the renderer draws, one entry each: name, kind, a factory that builds the widget
// from the context (the payload's briefing, the main window), and optionally an action that
// opens something on it. Add a screen or dialog by adding its entry in its section below.
#include <QDir>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QThread>

#include "corvane_pro/application.h"
#include "corvane_pro/core/beta_feedback.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/beta_acceptance_dialog.h"
#include "corvane_pro/dialogs/help_center_dialog.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/save_file_dialog.h"
#include "corvane_pro/dialogs/link_opener.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/release.h"
#include "corvane_pro/screens/command_center_screen.h"
#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/screens/morning_intelligence_screen.h"
#include "corvane_pro/screens/morning_sidebar.h"
#include "corvane_pro/screens/state_screen.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/app_header.h"
#include "dialog_scenes.h"
#include "scene.h"
#include "scene_actions.h"

namespace corvane::screens {

namespace {

using Kind = SceneKind;
using Context = SceneContext;

// The rendered payload counts as a saved scan; "morning_sample" shows the shipped-sample line.
QWidget* morning(Context& c) {
    // The status line is worked out from the same briefing the screen receives. The new widget is
    // handed over without a parent: the router takes it for a screen scene.
    return new MorningIntelligenceScreen(c.data(), c.morning_callbacks(), market_data_status(c.data(), false));
}

// The briefing of a day with nothing to show: no opportunities, sectors, reasons or mission.
QWidget* morning_bare(Context& c) {
    // Works on a copy, so the context's briefing stays whole for the scenes that follow. The
    // status is computed from the emptied copy too, which keeps it in line with what the screen
    // shows.
    MorningIntelligenceData data = c.data();
    data.opportunities.clear();
    data.sector_leaders.clear();
    data.why_today.clear();
    data.mission.clear();
    return new MorningIntelligenceScreen(data, c.morning_callbacks(), market_data_status(data, false));
}

// The words of every chip at their longest, or their shortest, with the tones they carry.
MorningIntelligenceData with_states(MorningIntelligenceData data, bool longest) {
    // Both branches set the same nine fields, so no word of the payload is left among them. A
    // state field added to one branch needs its counterpart in the other, or the two scenes would
    // differ by more than word length. The briefing arrives by value, so the caller's copy is
    // untouched, and fields not named here, such as the opportunities, keep the payload's values.
    if (longest) {
        data.market_regime = "Constructive";
        data.trend_state = "Strong Uptrend";
        data.momentum_state = "Positive";
        data.volatility_state = "Elevated";
        data.breadth_state = "Healthy";
        data.participation_state = "Supportive";
        data.market_pulse_label = "Constructive";
        data.confidence_label = "Very High";
        data.market_pulse_trend = "Deteriorating";
    } else {
        data.market_regime = "Risk-On";
        data.trend_state = "Neutral";
        data.momentum_state = "Weak";
        data.volatility_state = "Low";
        data.breadth_state = "Weak";
        data.participation_state = "Light";
        data.market_pulse_label = "Strong";
        data.confidence_label = "Low";
        data.market_pulse_trend = "Stable";
    }
    return data;
}

// The flag goes straight to with_states, and the status is then derived from the altered briefing
// rather than from the context's own.
QWidget* morning_states(Context& c, bool longest) {
    const MorningIntelligenceData data = with_states(c.data(), longest);
    return new MorningIntelligenceScreen(data, c.morning_callbacks(), market_data_status(data, false));
}

// Uses the same word sets as morning_states, so both dashboards can be compared with identical
// chip texts.
QWidget* command_center_states(Context& c, bool longest) {
    const MorningIntelligenceData data = with_states(c.data(), longest);
    return new CommandCenterScreen(data, c.command_center_callbacks(), market_data_status(data, false));
}

// A briefing without opportunities or sectors: what the Command Center says about them.
QWidget* command_center_bare(Context& c) {
    // Clears two lists only; why_today and mission stay as the payload has them, unlike in
    // morning_bare.
    MorningIntelligenceData data = c.data();
    data.opportunities.clear();
    data.sector_leaders.clear();
    return new CommandCenterScreen(data, c.command_center_callbacks(), market_data_status(data, false));
}

// The shown scan is of another market than the selected one (after choosing one, or after a
// stopped scan): the headers' note, as the window sets it.
template <typename Screen>
QWidget* with_market_mismatch(Screen* screen) {
    // Reads the market from the screen's own data, so the note names what is really displayed. The
    // selected market is picked to differ from NYSE and NASDAQ: a shown "NYSE", in any letter
    // case, gives "NASDAQ", and a shown "NASDAQ" gives "All US Listed".
    const QString shown = QString::fromStdString(screen->data().market_name);
    const QString selected = shown.compare(QStringLiteral("NYSE"), Qt::CaseInsensitive) == 0
                                 ? QStringLiteral("NASDAQ")
                                 : QStringLiteral("All US Listed");
    // The search covers all descendants, so each header of the screen gets the note. The word
    // "template" is required because the type of the screen depends on the template parameter.
    for (auto* header : screen->template findChildren<AppHeader*>())
        header->set_selection_note(market_mismatch_text(shown, selected));
    // Hands the same object back, which lets a scene's factory wrap the construction in a single
    // return statement.
    return screen;
}

// The greeting column as a screen could place it: scrolling on the left of an empty page.
QWidget* morning_sidebar(Context& c) {
    // The page owns the whole arrangement: the layout and the scroll area are created as its
    // children, so deleting the page frees them all.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("appRoot"));
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(28, 20, 28, 18);
    auto* scroll = new QScrollArea(page);
    // Lets the sidebar follow the width of the view. Together with the disabled horizontal bar
    // this makes the column wrap its text instead of scrolling sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* sidebar = new MorningSidebar(c.data());
    // Has to come before the background is switched off: setWidget turns automatic background
    // filling on for the widget it is given, and would undo an earlier setting. It also makes the
    // scroll area the sidebar's owner.
    scroll->setWidget(sidebar);
    // The page's dark background shows through, as on the dashboards' canvas.
    sidebar->setAutoFillBackground(false);
    // The viewport lies between the sidebar and the page and fills its own background, so clearing
    // the sidebar's alone would still hide the page.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setFixedWidth(240 + 14);  // the column and the scroll bar beside it
    row->addWidget(scroll);
    // Takes all the remaining width, which holds the fixed column of 254 pixels at the left edge
    // at any window size.
    row->addStretch(1);
    return page;
}

// Every Command Center action given, so its buttons show enabled.
QWidget* command_center(Context& c, bool sample) {
    // The sample flag affects the status line only; the briefing and the callbacks are the same in
    // both cases.
    return new CommandCenterScreen(c.data(), c.command_center_callbacks(), market_data_status(c.data(), sample));
}
// Gives the common case the shape the table needs, a function of the context alone, so several
// entries can name it without a lambda of their own.
QWidget* command_center_saved(Context& c) { return command_center(c, false); }

// The section is a plain ASCII key such as "glossary", which is why the Latin-1 conversion is
// enough. The dialog is a child of the main window, yet dispose deletes it when its scene ends.
QWidget* help_center(Context& c, const char* section) {
    return new HelpCenterDialog(&c.window(), QString::fromLatin1(section));
}

// The window names the selected market in both modes.
QWidget* scan_range(Context& c, bool run_mode, bool first_scan) {
    // The name is taken from the payload, so the dialog speaks of the same market as the
    // dashboards drawn from it. The table asks for a first scan only together with run mode; the
    // plain price range dialog has both flags off.
    const QString market = QString::fromStdString(c.data().market_name);
    return new ScanPriceRangeDialog(c.window().scan_preferences(), &c.window(), market, run_mode, first_scan);
}

// A validation failure as long as real ones get: every error of a broken payload.
QString validation_failure() {
    // One heading plus twelve lines, each begun by its own line break, thirteen in all. The index
    // runs from 0 to 11, so the last one reads "$.top_opportunities[11].vorn_score" and shows how
    // a two-digit index fits.
    QString text = QStringLiteral("Morning intelligence document failed validation:");
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("\n$.top_opportunities[%1].vorn_score: -4 is less than the minimum of 0").arg(i);
    return text;
}

// The adjacent literals join into one string, so the only breaks are the two blank lines that part
// it into three paragraphs. The middle one strings three feed errors together with bars and has no
// break of its own, which leaves the wrapping to the box.
QString scan_failure() {
    return QStringLiteral(
        "Corvane Pro could not complete the NASDAQ + NYSE scan.\n\nAlpaca did not provide an available stock "
        "market-data "
        "feed. sip: HTTP 403: subscription does not permit querying recent SIP data | delayed_sip: HTTP 403: "
        "subscription does not permit querying recent SIP data | iex: HTTP 429: too many requests"
        "\n\nThe prior dashboard data has been retained. Open Settings > API Connections to review or replace your "
        "keys, "
        "then retry.");
}

// Support boxes: the message boxes of the Help menu's commands, the setup dialogs and start-up.
QWidget* box(Context& c, QMessageBox::Icon icon, const char* title, const QString& text) {
    // Only creates the box; show_scene shows it later without blocking. Titles are converted from
    // UTF-8, and the main window becomes the parent.
    return create_readable_box(&c.window(), icon, QString::fromUtf8(title), text);
}

// Opens the menu bar's menu of this title below its item, as a click on it does.
void open_menu(Context& c, const QString& title) {
    // The title must equal the action's text exactly, and entries without a submenu are passed
    // over. A title that matches nothing ends in a SceneError instead of a picture without its
    // menu.
    QMenuBar* bar = c.window().menuBar();
    for (QAction* action : bar->actions()) {
        if (action->text() != title || action->menu() == nullptr) continue;
        // Uses popup because it returns at once, where exec would hold the scene until someone
        // closed the menu. The corner is converted to global coordinates, as a menu is a top-level
        // of its own; for the same reason the renderer finds it among the overlays.
        action->menu()->popup(bar->mapToGlobal(bar->actionGeometry(action).bottomLeft()));
        settle();
        return;
    }
    throw SceneError("no menu \"" + title.toStdString() + "\"");
}

// Proposes a file in the user's home folder and passes "zip" as the suffix along with the matching
// filter. Creating the dialog writes nothing; the scene only draws it.
QWidget* diagnostics_save_dialog(Context& c) {
    return create_save_file_dialog(&c.window(), QStringLiteral("Export Corvane Pro Diagnostic Package"),
                                   QDir(QDir::homePath()).filePath(QStringLiteral("CorvanePro_PrivateBeta_Diagnostics.zip")),
                                   QStringLiteral("ZIP archives (*.zip)"), QStringLiteral("zip"));
}

// The connection test still running: its check answers only after the picture is taken.
QWidget* api_setup_testing(Context& c) {
    // The check handed to the dialog ignores the key and secret it is called with and contacts no
    // service. Its sleep of 1500 ms keeps the test pending, so the picture has to be taken within
    // that time; a shorter sleep could let the result line replace the running state.
    return new ApiSetupDialog(c.window().credential_store(), &c.window(), true, [](const std::string&, const std::string&) {
        QThread::msleep(1500);
        // Reports failure, so that the late answer cannot pass for a successful connection.
        return ConnectionResult{"Alpaca", false, "The connection test was not completed."};
    });
}

// Puts the dialog of api_setup_testing into its running state by the route a user takes: fill both
// fields, then press the button.
void start_connection_test(QWidget& widget) {
    // The fields are told apart by their order among the dialog's children: the first is filled
    // with the key, the second with the secret. Another line edit placed before them would shift
    // both, while extra ones after them do no harm. Fewer than two stop the scene with an error.
    const auto edits = widget.findChildren<QLineEdit*>();
    if (edits.size() < 2) throw SceneError("the API setup form has no key fields");
    // Both texts go in before the click, since the button's handler runs inside click() and would
    // otherwise find the fields empty.
    edits[0]->setText(QStringLiteral("PKDEMO1234567890"));
    edits[1]->setText(QStringLiteral("demo-secret"));
    // Finds the button by its visible caption, so this text has to change together with the
    // dialog's.
    for (auto* button : widget.findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Test Alpaca Connection")) button->click();
    // Waits for running animations only, not for the check's answer, so the dialog is still
    // testing when this returns.
    settle();
}

// A fixed path used only as text in the start-up and crash boxes; nothing opens it. Being
// constant, it gives the same line length in the pictures on every machine, where the user's real
// path would vary.
const QString LOG_PATH = QStringLiteral("/home/trader/.local/share/Corvane Pro/logs/corvane_pro.log");

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Entries hold functions, not widgets: nothing is constructed until the renderer calls a scene's
// build. Names must be unique, because they form the file names: two scenes called "morning" drawn
// at 1280x720 would both write "morning-1280x720.png". The kind decides whether the widget goes
// into the main window or stands alone, and the optional last function runs after it is shown.
const std::vector<Scene>& scene_table() {
    static const std::vector<Scene> table = {
        // Dashboards and their open help cards and popovers.
        {"morning", Kind::Screen, morning},
        {"morning_since_last_scan", Kind::Screen,
         [](Context& c) {
             // Changes a copy of the callbacks, so the count of 12 stays with this scene and plain
             // "morning" keeps the context's own. The copy is moved into the screen, as it is not
             // needed again.
             MorningScreenCallbacks callbacks = c.morning_callbacks();
             callbacks.changes_count = 12;
             return new MorningIntelligenceScreen(c.data(), std::move(callbacks), market_data_status(c.data(), false));
         }},
        {"command_center_since_last_scan", Kind::Screen,
         [](Context& c) {
             // Follows the Morning scene above with a single-digit count, 3 instead of 12, so the
             // two pictures cover both widths.
             CommandCenterCallbacks callbacks = c.command_center_callbacks();
             callbacks.changes_count = 3;
             return new CommandCenterScreen(c.data(), std::move(callbacks), market_data_status(c.data(), false));
         }},
        {"morning_sample", Kind::Screen,
         [](Context& c) {
             // Differs from "morning" only in the final argument, which marks the briefing as the
             // shipped sample rather than a saved scan.
             return new MorningIntelligenceScreen(c.data(), c.morning_callbacks(), market_data_status(c.data(), true));
         }},
        {"morning_market_pulse_card", Kind::Screen, morning,
         [](QWidget& w, Context&) { open_intelligence_card(w, MARKET_PULSE_CARD); }},
        {"morning_trading_confidence_card", Kind::Screen, morning,
         [](QWidget& w, Context&) { open_intelligence_card(w, TRADING_CONFIDENCE_CARD); }},
        {"morning_theme_popover", Kind::Screen, morning,
         [](QWidget& w, Context&) { reveal_summary_card(w, QStringLiteral("TODAY'S THEME")); }},
        {"morning_opportunity_popover", Kind::Screen, morning,
         [](QWidget& w, Context&) { open_opportunity_popover(w); }},
        {"morning_why_today_popover", Kind::Screen, morning,
         [](QWidget& w, Context&) { reveal_summary_card(w, QStringLiteral("WHY TODAY MATTERS")); }},
        {"morning_bare", Kind::Screen, morning_bare},
        {"morning_long_states", Kind::Screen, [](Context& c) { return morning_states(c, true); }},
        {"morning_short_states", Kind::Screen, [](Context& c) { return morning_states(c, false); }},
        {"morning_market_mismatch", Kind::Screen,
         [](Context& c) {
             // The helper deduces the screen type from its argument and returns it as a plain
             // QWidget, so it serves both dashboards.
             return with_market_mismatch(new MorningIntelligenceScreen(c.data(), c.morning_callbacks(),
                                                                       market_data_status(c.data(), false)));
         }},
        {"morning_sidebar", Kind::Screen, morning_sidebar},
        {"morning_universe_popup", Kind::Screen, morning,
         [](QWidget& w, Context&) { open_combo_popup(w, QStringLiteral("universeSelector")); }},
        {"command_center", Kind::Screen, command_center_saved},
        {"command_center_sample", Kind::Screen, [](Context& c) { return command_center(c, true); }},
        {"command_center_bare", Kind::Screen, command_center_bare},
        {"command_center_long_states", Kind::Screen, [](Context& c) { return command_center_states(c, true); }},
        {"command_center_short_states", Kind::Screen, [](Context& c) { return command_center_states(c, false); }},
        {"command_center_market_mismatch", Kind::Screen,
         [](Context& c) {
             // The note is set while the screen is being built, before the router shows it, so the
             // first layout already counts it in.
             return with_market_mismatch(new CommandCenterScreen(c.data(), c.command_center_callbacks(),
                                                                 market_data_status(c.data(), false)));
         }},
        {"command_center_vorn_score_card", Kind::Screen, command_center_saved,
         [](QWidget& w, Context&) { open_intelligence_card(w, VORN_SCORE_CARD); }},
        {"command_center_market_pulse_card", Kind::Screen, command_center_saved,
         [](QWidget& w, Context&) { open_intelligence_card(w, MARKET_PULSE_CARD); }},
        {"command_center_trading_confidence_card", Kind::Screen, command_center_saved,
         [](QWidget& w, Context&) { open_intelligence_card(w, TRADING_CONFIDENCE_CARD); }},

        // The window frame.
        {"state_screen", Kind::Screen,
         [](Context&) {
             // The last argument is a callback that does nothing, since no one presses the button
             // in a picture. The context is unused: the screen needs no briefing.
             return new StateScreen(QStringLiteral("Market Intelligence unavailable"), validation_failure(), [] {});
         }},
        {"message_box_error", Kind::Window,
         [](Context& c) {
             // Pairs the critical icon with the long three-paragraph text, which shows how the box
             // copes with wrapping and height.
             return create_readable_box(&c.window(), QMessageBox::Critical, QStringLiteral("Live scan failed"),
                                        scan_failure());
         }},
        {"message_box_info", Kind::Window,
         [](Context& c) {
             // The dash in the title is written as an escape, so the string does not depend on the
             // source file's encoding.
             return create_readable_box(&c.window(), QMessageBox::Information,
                                        QStringLiteral("Forex \u2014 Coming Soon"),
                                        QStringLiteral("Forex scanning is planned for a future Corvane Pro release. "
                                                       "Please select NASDAQ, NYSE, NASDAQ + NYSE, or All US Listed "
                                                       "for now."));
         }},

        // Setup and scan dialogs.
        {"api_setup", Kind::Window,
         [](Context& c) { return new ApiSetupDialog(c.window().credential_store(), &c.window(), true); }},
        {"scan_price_range", Kind::Window, [](Context& c) { return scan_range(c, false, false); }},
        {"scan_options", Kind::Window, [](Context& c) { return scan_range(c, true, false); }},
        {"scan_options_first_scan", Kind::Window, [](Context& c) { return scan_range(c, true, true); }},

        // Corvane List manager, company news and symbol review.
        {"favorites_manager_empty", Kind::Window, [](Context& c) { return favorites_manager(c, 0); }},
        {"favorites_manager_three_symbols", Kind::Window, [](Context& c) { return favorites_manager(c, 3); }},
        {"favorites_manager_warning", Kind::Window, [](Context& c) { return favorites_manager(c, 0); },
         show_favorites_warning},
        {"favorites_manager_pasted_list", Kind::Window, [](Context& c) { return favorites_manager(c, 3); },
         paste_symbol_list},
        {"symbol_review_loading", Kind::Window,
         [](Context& c) { return symbol_review(c, NewsAnswer::Held, ReviewChart::Row); }},
        {"symbol_review_news", Kind::Window,
         [](Context& c) { return symbol_review(c, NewsAnswer::Articles, ReviewChart::Row); }, wait_for_news},
        {"symbol_review_short_history", Kind::Window,
         [](Context& c) { return symbol_review(c, NewsAnswer::Articles, ReviewChart::Short); }, wait_for_news},
        {"symbol_review_news_no_chart", Kind::Window,
         [](Context& c) { return symbol_review(c, NewsAnswer::Articles, ReviewChart::None); }, wait_for_news},
        {"symbol_review_no_news", Kind::Window,
         [](Context& c) { return symbol_review(c, NewsAnswer::None, ReviewChart::Row); }, wait_for_news},
        {"symbol_review_news_unavailable", Kind::Window,
         [](Context& c) { return symbol_review(c, NewsAnswer::Unreachable, ReviewChart::Row); }, wait_for_news},
        {"symbol_review_news_unavailable_no_chart", Kind::Window,
         [](Context& c) { return symbol_review(c, NewsAnswer::Unreachable, ReviewChart::None); }, wait_for_news},

        // The daily chart window from the results table.
        {"chart_window", Kind::Window, [](Context& c) { return daily_chart_window(c, false); }, wait_for_chart},
        {"chart_window_minimum", Kind::Window, [](Context& c) { return daily_chart_window(c, true); },
         wait_for_chart},
        {"chart_window_crosshair", Kind::Window, [](Context& c) { return daily_chart_window(c, false); },
         show_chart_crosshair},
        {"results_open_chart_menu", Kind::Window, full_scan_results, open_row_menu},

        // Full scan results and activity views.
        {"results_full_scan", Kind::Window, full_scan_results},
        {"results_activity_ready", Kind::Window, [](Context& c) { return activity_results(c, "ready"); }},
        {"results_corvane_list", Kind::Window, corvane_list_results},
        {"results_empty_payload", Kind::Window, empty_results},
        {"results_since_last_scan", Kind::Window, since_last_scan_results},
        {"alert_settings", Kind::Window, alert_settings},
        {"results_screener_columns", Kind::Window, full_scan_results, show_screener_columns},
        {"results_filtered", Kind::Window, full_scan_results, filter_results},
        {"results_filter_error", Kind::Window, full_scan_results, mistype_filter},
        {"results_saved_screen_applied", Kind::Window, full_scan_results, apply_preset_screen},
        {"results_column_chooser", Kind::Window, results_column_chooser},
        {"box_full_scan_results_unavailable", Kind::Window,
         [](Context& c) {
             // The words are fixed here and no scan results are looked up, so the box appears
             // whether or not a cached scan exists.
             return box(c, QMessageBox::Critical, "Full Scan Results unavailable",
                        QStringLiteral("Run a live scan first. No cached full scan results were found."));
         }},
        {"box_activity_no_matches", Kind::Window,
         [](Context& c) {
             // The title is the name of an activity category, so this box looks different for each
             // category while its text stays the same.
             return box(c, QMessageBox::Information, "Wait for Reset",
                        QStringLiteral("No stocks currently match this activity category."));
         }},
        {"box_corvane_list_results_unavailable", Kind::Window,
         [](Context& c) {
             // Information rather than critical, unlike the box for missing full scan results
             // above, so the two pictures differ in icon as well as in text.
             return box(c, QMessageBox::Information, "Corvane List Results unavailable",
                        QStringLiteral("Scan the Corvane List first. No saved list-scan results were found."));
         }},

        // First run and scan feedback: progress, keyring trouble, price range, outcomes.
        {"scan_progress_long_text", Kind::Window, [](Context& c) { return scan_progress(c, false); }},
        {"scan_progress_stopping", Kind::Window, [](Context& c) { return scan_progress(c, true); }},
        {"box_keyring_unavailable", Kind::Window,
         [](Context& c) { return keyring_trouble_box(c, VaultProblem::Unavailable); }},
        {"box_keyring_locked", Kind::Window, [](Context& c) { return keyring_trouble_box(c, VaultProblem::Locked); }},
        {"scan_price_range_inverted", Kind::Window, [](Context& c) { return scan_range(c, false, false); },
         invert_price_range},
        {"scan_price_range_corrected", Kind::Window, [](Context& c) { return scan_range(c, false, false); },
         invert_then_correct_price_range},
        {"box_scan_failed_unreachable", Kind::Window, scan_unreachable_box},
        {"box_scan_failed_details", Kind::Window, scan_failure_with_details, show_failure_details},
        {"box_scan_failed_environment_keys", Kind::Window, scan_keys_rejected_from_environment},
        {"scan_progress_reopened", Kind::Window, scan_progress_reopened},
        {"status_scan_running", Kind::Screen, morning, show_scan_running},
        {"box_no_stocks_in_range", Kind::Window, no_stocks_in_range_box},
        {"box_damaged_file_kept", Kind::Window, damaged_file_box},
        {"status_scan_stopped", Kind::Screen, morning,
         [](QWidget&, Context& c) {
             // The status bar belongs to the main window, which is why the scene's own widget is
             // left unnamed. No timeout is given, so the message cannot expire while the scene
             // settles and is grabbed.
             c.window().statusBar()->showMessage(QStringLiteral("Scan stopped \u2014 cached data retained"));
             settle();
         }},

        // Help, legal and support (menus, boxes of the support commands).
        {"beta_acceptance", Kind::Window,
         [](Context& c) { return new BetaAcceptanceDialog(c.own<LegalAcceptanceStore>(), &c.window()); }},
        {"help_center_glossary", Kind::Window, [](Context& c) { return help_center(c, "glossary"); }},
        {"help_center_beta", Kind::Window, [](Context& c) { return help_center(c, "beta"); }},
        {"help_center_terms", Kind::Window, [](Context& c) { return help_center(c, "terms"); }},
        {"help_center_privacy", Kind::Window, [](Context& c) { return help_center(c, "privacy"); }},
        {"help_center_risk", Kind::Window, [](Context& c) { return help_center(c, "risk"); }},
        {"menu_settings", Kind::Screen, morning, [](QWidget&, Context& c) { open_menu(c, QStringLiteral("Settings")); }},
        {"menu_help", Kind::Screen, morning, [](QWidget&, Context& c) { open_menu(c, QStringLiteral("Help")); }},
        {"status_credential_hint", Kind::Screen, morning,
         [](QWidget&, Context& c) {
             // Far longer than the message about the stopped scan, so it shows what the status bar
             // does with text that may exceed its width. It also stays until replaced, as no
             // timeout is set.
             c.window().statusBar()->showMessage(QStringLiteral("Alpaca rejected the saved credentials. Open Settings > "
                                                                "API Connections and enter the current keys."));
             // Lets the changed status bar lay itself out and repaint before the renderer moves on
             // to the picture.
             settle();
         }},
        {"diagnostics_save_dialog", Kind::Window, diagnostics_save_dialog},
        {"box_about", Kind::Window,
         [](Context& c) {
             // The version and build lines are fixed text and have to be updated by hand with a
             // release, while the support address comes from the shared constant and follows it by
             // itself.
             return box(c, QMessageBox::Information, "About Corvane Pro",
                        QStringLiteral("Corvane Pro 1.1 \u2014 Private Beta 1\nPrivate Beta 1  \u2022  Build 50.6\n\n"
                                       "Find the Vorn. Understand the Market. Trade with Confidence.\n\n"
                                       "Private beta support: ") +
                            QString::fromUtf8(SUPPORT_EMAIL));
         }},
        {"box_beta_feedback", Kind::Window,
         [](Context& c) {
             // Link and wording come from the functions of the feedback module, so this picture
             // follows their changes, unlike the boxes with fixed text. Only the box is created;
             // no link is opened here.
             return create_link_failure_box(
                 &c.window(), beta_feedback_url(),
                 {QStringLiteral("Beta feedback"),
                  beta_feedback_failure_text(),
                  QMessageBox::Information});
         }},
        {"box_diagnostic_package_created", Kind::Window,
         [](Context& c) {
             // No package is written; the path is only text. It is long and contains spaces, which
             // shows where the box breaks a path between words and how wide the unbroken file name
             // makes it.
             return box(c, QMessageBox::Information, "Diagnostic package created",
                        QStringLiteral("The support ZIP was saved to:\n\n/home/trader/Desktop/Support files for the "
                                       "Corvane Pro beta team/CorvanePro_PrivateBeta_Diagnostics.zip\n\nYou control "
                                       "whether it is emailed. Review it before attaching it to feedback."));
         }},
        {"box_diagnostic_export_failed", Kind::Window,
         [](Context& c) {
             // The path runs through "report.pdf" as if it were a folder, which is the kind of
             // case that yields "Not a directory". The text is fixed and no export is tried.
             return box(c, QMessageBox::Critical, "Diagnostic export failed",
                        QStringLiteral("filesystem error: cannot create directories: Not a directory "
                                       "[/home/trader/Desktop/report.pdf/CorvanePro_PrivateBeta_Diagnostics.zip]"));
         }},
        {"box_credentials_required", Kind::Window,
         [](Context& c) {
             // A warning with a single short sentence, the opposite extreme to the scan failure
             // box when judging a box's smallest width.
             return box(c, QMessageBox::Warning, "Credentials required",
                        QStringLiteral("Enter the Alpaca API key and secret first."));
         }},
        {"box_retest_required", Kind::Window,
         [](Context& c) {
             // Belongs to the API setup dialog's flow, but is drawn on its own with the main
             // window as parent, so the form is not in the picture.
             return box(c, QMessageBox::Warning, "Retest required",
                        QStringLiteral("The credentials changed. Test the Alpaca connection again before saving."));
         }},
        {"box_could_not_save_credentials", Kind::Window,
         [](Context& c) {
             // Holds a service name without spaces in the middle of the sentence, which can only
             // wrap before or after it. No keyring is contacted.
             return box(c, QMessageBox::Critical, "Could not save credentials",
                        QStringLiteral("Secure credential storage is unavailable: The name org.freedesktop.secrets "
                                       "was not provided by any .service files"));
         }},
        {"box_acceptance_not_saved", Kind::Window,
         [](Context& c) {
             // Joins a plain explanation and a raw system error, separated by a blank line, so
             // both kinds of text are seen in one box.
             return box(c, QMessageBox::Critical, "Acceptance could not be saved",
                        QStringLiteral("Corvane Pro could not record your acceptance on this computer. The beta "
                                       "cannot continue.\n\nfilesystem error: cannot create directories: Permission "
                                       "denied [/home/trader/.local/share/Corvane Pro/settings]"));
         }},
        {"box_could_not_start", Kind::Window,
         [](Context&) {
             // Has no parent, unlike the boxes made through the helper, as a failed start has no
             // main window to attach to. The context is unused for that reason, and dispose still
             // deletes the box when the scene ends.
             return create_readable_box(nullptr, QMessageBox::Critical, QStringLiteral("Corvane Pro could not start"),
                                        QStringLiteral("Corvane Pro could not start. A diagnostic log was created "
                                                       "at:\n\n") +
                                            LOG_PATH);
         }},
        {"box_crash", Kind::Window,
         [](Context&) {
             // The text is produced by the crash handler's own function from a sample error type,
             // message and log path, so the picture keeps up with its wording. The closing 600 is
             // an extra argument that the other boxes leave at its default.
             return create_readable_box(
                 nullptr, QMessageBox::Critical, QStringLiteral("Corvane Pro encountered a problem"),
                 CrashHandler::box_text(QStringLiteral("runtime_error"),
                                        QStringLiteral("The bar cache is locked by another program."),
                                        LOG_PATH.toStdString()),
                 600);
         }},
        {"api_setup_testing", Kind::Window, api_setup_testing, [](QWidget& w, Context&) { start_connection_test(w); }},
    };
    // Returned by reference, so callers iterate over the one shared table without copying its
    // functions.
    return table;
}

}  // namespace corvane::screens
