// The results window scenes and the scan and first-run feedback scenes: progress, keyring
// trouble, the price range correction, the scan outcome boxes.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <filesystem>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/scan_progress_dialog.h"
#include "corvane_pro/services/vorncore_payload.h"
#include "corvane_pro/services/watchlist_activity.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/user_files.h"
#include "dialog_scenes.h"
#include "scene_actions.h"

namespace corvane::screens {

namespace {

// The first symbols of the list scan, and the two saved symbols the service had no data for.
constexpr std::size_t LISTED_ROWS = 5;
const std::vector<std::string> WITHOUT_DATA = {"BRK.B", "ZZZQ"};

QString market_of(SceneContext& context) { return QString::fromStdString(context.data().market_name); }

// As after a scan: the export folder exists, every command is there, none leaves the process.
QWidget* results_window(SceneContext& context, Json payload) {
    const std::filesystem::path folder = writable_data_path("exports/screens");
    std::filesystem::create_directories(folder);
    ResultsDialogActions actions;
    actions.open_price_range = [] {};
    actions.review_symbol = [](QWidget*, const SymbolReviewRequest&) {};
    actions.open_url = [](const QUrl&) { return true; };
    actions.choose_save_path = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    return new FullScanResultsDialog(std::make_shared<const Json>(std::move(payload)), &context.window(), folder,
                                     std::move(actions));
}

const Json& rows_of(const Json& payload) {
    static const Json NONE = Json::array();
    const auto rows = payload.find("scanner_results");
    return rows != payload.end() && rows->is_array() ? *rows : NONE;
}

}  // namespace

QWidget* full_scan_results(SceneContext& context) { return results_window(context, context.payload()); }

QWidget* activity_results(SceneContext& context, const char* view_key) {
    return results_window(context, filter_watchlist_activity(context.payload(), view_key));
}

QWidget* corvane_list_results(SceneContext& context) {
    const Json& payload = context.payload();
    FavoritesPayloadParts parts;
    parts.generated_at = payload.value("generated_at", std::string());
    for (const Json& row : rows_of(payload)) {
        if (parts.rows.size() == LISTED_ROWS) break;
        if (!row.is_object() || !row.contains("symbol") || !row["symbol"].is_string()) continue;
        parts.rows.push_back(row);
        parts.requested_symbols.push_back(row["symbol"].get<std::string>());
    }
    parts.requested_symbols.insert(parts.requested_symbols.end(), WITHOUT_DATA.begin(), WITHOUT_DATA.end());
    const auto section = payload.find("market_data");
    if (section != payload.end() && section->is_object()) parts.market_data = MarketDataSection::from_json(*section);
    return results_window(context, assemble_favorites_payload(parts));
}

QWidget* empty_results(SceneContext& context) { return results_window(context, Json::object()); }

QWidget* scan_progress(SceneContext& context, bool stopping) {
    auto* dialog = new ScanProgressDialog(QStringLiteral("Scanning ") + market_of(context),
                                          QStringLiteral("Starting live scan\u2026"), &context.window());
    dialog->set_progress(
        37, QStringLiteral("One-time history upgrade: expanding the market database to 320 days 41/112 \u2022 "
                           "184s elapsed\u2026"));
    if (stopping) dialog->stop_button()->click();
    return dialog;
}

QWidget* keyring_trouble_box(SceneContext& context, VaultProblem problem) {
    const std::string detail =
        problem == VaultProblem::Locked
            ? "Object does not exist at path \u201c/org/freedesktop/secrets/collection/login\u201d"
            : "The name org.freedesktop.secrets was not provided by any .service files";
    return create_vault_trouble_box(
        &context.window(), CredentialStoreError("API credentials could not be saved securely: " + detail, problem));
}

void invert_price_range(QWidget& dialog, SceneContext&) {
    auto* range = qobject_cast<ScanPriceRangeDialog*>(&dialog);
    if (range == nullptr) throw SceneError("the scene is not the price range dialog");
    range->no_maximum_box()->setChecked(false);
    range->minimum_box()->setValue(120.0);
    range->maximum_box()->setValue(40.0);
    settle();
}

QWidget* scan_unreachable_box(SceneContext& context) {
    const QString detail = QStringLiteral("Could not reach Alpaca: Could not resolve host: data.alpaca.markets");
    return create_readable_box(&context.window(), QMessageBox::Critical, QStringLiteral("Live scan failed"),
                               QStringLiteral("Corvane Pro could not complete the ") + market_of(context) +
                                   QStringLiteral(" scan.\n\n") + detail + QStringLiteral("\n\n") +
                                   scan_failure_advice(detail));
}

QWidget* damaged_file_box(SceneContext& context) {
    const UserFileKind kind{"your scan price range",
                            "Scans use the default price range $2.00\u2013$50.00 until you choose one again "
                            "(Settings, Scan Price Range\u2026)."};
    const std::string settings = "/home/trader/.local/share/Corvane Pro/settings/";
    return create_file_notice_box(
        &context.window(),
        QString::fromStdString(set_aside_notice(
            kind,
            "Invalid JSON in " + settings + "scan_preferences.json at line 2, column 20: syntax error while parsing "
            "object key - unexpected ','; expected string literal",
            settings + "scan_preferences.json.unreadable-20260316-093012")));
}

QWidget* no_stocks_in_range_box(SceneContext& context) {
    return create_readable_box(
        &context.window(), QMessageBox::Information, QStringLiteral("No stocks in the price range"),
        QString::fromStdString(no_stocks_in_range_text({900.0, 1000.0}, context.data().market_name)));
}

}  // namespace corvane::screens
