// The scenes the renderer draws, one entry each: name, kind, a factory that builds the widget
// from the context (the payload's briefing, the main window), and optionally an action that
// opens something on it. Add a screen or dialog by adding its entry in its section below.
#include <QMessageBox>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/beta_acceptance_dialog.h"
#include "corvane_pro/dialogs/help_center_dialog.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/legal/legal_acceptance.h"
#include "corvane_pro/screens/dashboard_screens.h"
#include "corvane_pro/screens/state_screen.h"
#include "scene.h"
#include "scene_actions.h"

namespace corvane::screens {

namespace {

using Kind = SceneKind;
using Context = SceneContext;

// The rendered payload counts as a saved scan; "morning_sample" shows the shipped-sample line.
QWidget* morning(Context& c) {
    return new MorningIntelligenceScreen(c.data(), c.dashboard_actions(), market_data_status(c.data(), false));
}
QWidget* command_center(Context& c) {
    return new CommandCenterScreen(c.data(), c.dashboard_actions(), market_data_status(c.data(), false));
}

QWidget* help_center(Context& c, const char* section) {
    return new HelpCenterDialog(&c.window(), QString::fromLatin1(section));
}

QWidget* scan_range(Context& c, bool run_mode, bool first_scan) {
    const QString market = QString::fromStdString(c.data().market_name);
    return new ScanPriceRangeDialog(c.window().scan_preferences(), &c.window(),
                                    run_mode ? std::optional<QString>(market) : std::nullopt, run_mode, first_scan);
}

// A validation failure as long as real ones get: every error of a broken payload.
QString validation_failure() {
    QString text = QStringLiteral("Morning intelligence document failed validation:");
    for (int i = 0; i < 12; ++i)
        text += QStringLiteral("\n$.top_opportunities[%1].vorn_score: -4 is less than the minimum of 0").arg(i);
    return text;
}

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

}  // namespace

const std::vector<Scene>& scene_table() {
    static const std::vector<Scene> table = {
        // Dashboards and their open help cards and popovers.
        {"morning", Kind::Screen, morning},
        {"morning_sample", Kind::Screen,
         [](Context& c) {
             return new MorningIntelligenceScreen(c.data(), c.dashboard_actions(), market_data_status(c.data(), true));
         }},
        {"morning_market_pulse_card", Kind::Screen, morning,
         [](QWidget& w, Context&) { open_intelligence_card(w, MARKET_PULSE_CARD); }},
        {"morning_trading_confidence_card", Kind::Screen, morning,
         [](QWidget& w, Context&) { open_intelligence_card(w, TRADING_CONFIDENCE_CARD); }},
        {"morning_theme_popover", Kind::Screen, morning,
         [](QWidget& w, Context&) { reveal_summary_card(w, QStringLiteral("TODAY'S THEME")); }},
        {"morning_universe_popup", Kind::Screen, morning,
         [](QWidget& w, Context&) { open_combo_popup(w, QStringLiteral("universeSelector")); }},
        {"command_center", Kind::Screen, command_center},
        {"command_center_vorn_score_card", Kind::Screen, command_center,
         [](QWidget& w, Context&) { open_intelligence_card(w, VORN_SCORE_CARD); }},

        // The window frame.
        {"state_screen", Kind::Screen,
         [](Context&) {
             return new StateScreen(QStringLiteral("Market Intelligence unavailable"), validation_failure(), [] {});
         }},
        {"message_box_error", Kind::Window,
         [](Context& c) {
             return create_readable_box(&c.window(), QMessageBox::Critical, QStringLiteral("Live scan failed"),
                                        scan_failure());
         }},
        {"message_box_info", Kind::Window,
         [](Context& c) {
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

        // Full scan results and activity views.

        // Help, legal and support (menus, boxes of the support commands).
        {"beta_acceptance", Kind::Window,
         [](Context& c) { return new BetaAcceptanceDialog(c.own<LegalAcceptanceStore>(), &c.window()); }},
        {"help_center_glossary", Kind::Window, [](Context& c) { return help_center(c, "glossary"); }},
        {"help_center_beta", Kind::Window, [](Context& c) { return help_center(c, "beta"); }},
        {"help_center_terms", Kind::Window, [](Context& c) { return help_center(c, "terms"); }},
        {"help_center_privacy", Kind::Window, [](Context& c) { return help_center(c, "privacy"); }},
        {"help_center_risk", Kind::Window, [](Context& c) { return help_center(c, "risk"); }},
    };
    return table;
}

}  // namespace corvane::screens
