// The results window scenes and the scan and first-run feedback scenes: progress, keyring
// trouble, the price range correction, the scan outcome boxes.
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <filesystem>

#include "corvane_pro/core/scan_failure_text.h"
#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/alert_settings_dialog.h"
#include "corvane_pro/dialogs/api_setup_dialog.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/results_column_chooser.h"
#include "corvane_pro/dialogs/scan_price_range_dialog.h"
#include "corvane_pro/dialogs/scan_progress_dialog.h"
#include "corvane_pro/engine/screener_fields.h"
#include "corvane_pro/services/scan_changes.h"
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
    // Creates missing parent folders too and does not fail when the folder is already there, so
    // several results scenes can share it.
    std::filesystem::create_directories(folder);
    ResultsDialogActions actions;
    actions.open_price_range = [] { return false; };
    actions.review_symbol = [](QWidget*, const SymbolReviewRequest&) {};
    actions.open_url = [](const QUrl&) { return true; };
    // An empty path is what a file chooser returns when the user cancels, so an export started in
    // a scene writes no file.
    actions.choose_save_path = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    ResultsDialogSources sources;
    // The figures are those of the rendered payload even when the window shows a payload derived
    // from it, such as a filtered or compared one.
    sources.figures = context.figures();
    return new FullScanResultsDialog(std::make_shared<const Json>(std::move(payload)), &context.window(), folder,
                                     std::move(actions), std::move(sources));
}

// Scene steps receive a plain QWidget, so this turns a step registered on the wrong scene into a
// clear error instead of a null dereference.
FullScanResultsDialog& results_of(QWidget& widget) {
    auto* dialog = qobject_cast<FullScanResultsDialog*>(&widget);
    if (dialog == nullptr) throw SceneError("the scene is not a results window");
    return *dialog;
}

// The columns a screener user picks first: how it moved today, how it trades, the score, who.
const std::vector<std::string> SCREENER_COLUMNS = {
    "symbol", "price", "change_pct", "gap_pct", "volume", "relative_volume", "from_52w_high_pct", "atr_pct",
    "from_sma50_pct", "vorn_score", "opportunity_tier", "sector", "company_name", "chart"};

const Json& rows_of(const Json& payload) {
    // Static, because the function returns a reference and a local array would be gone by then. In
    // the other case the reference points into the payload, which must outlive its use.
    static const Json NONE = Json::array();
    const auto rows = payload.find("scanner_results");
    return rows != payload.end() && rows->is_array() ? *rows : NONE;
}

}  // namespace

// The payload is passed by value, so the window gets its own copy and the context's stays
// unchanged for later scenes.
QWidget* full_scan_results(SceneContext& context) { return results_window(context, context.payload()); }

void show_screener_columns(QWidget& widget, SceneContext&) {
    results_of(widget).set_columns(SCREENER_COLUMNS);
    settle();
}

void filter_results(QWidget& widget, SceneContext& context) {
    // The columns come first because the sort below goes by position: counting from 0, column 1 is
    // price in SCREENER_COLUMNS. Changing the start of that list changes what is sorted.
    show_screener_columns(widget, context);
    FullScanResultsDialog& results = results_of(widget);
    // Two conditions in one text: a score of at least 50 and a relative volume above 0.8.
    results.filter_field()->setText(QStringLiteral("vorn >= 50 rvol > 0.8"));
    // Sorted smallest first, so the picture shows the ascending arrow.
    results.table()->sortByColumn(1, Qt::AscendingOrder);  // Price
    settle();
}

void mistype_filter(QWidget& widget, SceneContext& context) {
    filter_results(widget, context);
    // Starts from the working filter and replaces its text with one that differs by a single
    // letter, rvl for rvol. The columns and the sort order of the earlier step stay as they were.
    results_of(widget).filter_field()->setText(QStringLiteral("vorn >= 50 rvl > 0.8"));
    settle();
}

void apply_preset_screen(QWidget& widget, SceneContext&) {
    SavedScreensPanel* panel = results_of(widget).saved_screens();
    // back() on an empty list is undefined, so this check has to come before the selection.
    if (panel->screens().empty()) throw SceneError("no saved screens to apply");
    // Picks the last screen by name; apply_selected() then acts on the selection, so the two calls
    // cannot be swapped.
    panel->select(QString::fromStdString(panel->screens().back().name));
    panel->apply_selected();
    settle();
}

QWidget* results_column_chooser(SceneContext& context) {
    auto* chooser = new ResultsColumnChooser(SCREENER_COLUMNS, &context.window());
    // Rows count from 0, so this makes the second entry current.
    chooser->list()->setCurrentRow(1);
    return chooser;
}

QWidget* activity_results(SceneContext& context, const char* view_key) {
    return results_window(context, filter_watchlist_activity(context.payload(), view_key));
}

// Builds the payload of a list scan from the rendered one: its first usable rows stand for the
// symbols that had data, and two more symbols are requested without a row.
QWidget* corvane_list_results(SceneContext& context) {
    const Json& payload = context.payload();
    FavoritesPayloadParts parts;
    parts.generated_at = payload.value("generated_at", std::string());
    for (const Json& row : rows_of(payload)) {
        // Counts accepted rows, not visited ones: if the second of six rows has no symbol, rows 1,
        // 3, 4, 5 and 6 are taken. A shorter payload just gives fewer.
        if (parts.rows.size() == LISTED_ROWS) break;
        // The object and key checks come before the lookup, because a const Json cannot add a
        // missing key.
        if (!row.is_object() || !row.contains("symbol") || !row["symbol"].is_string()) continue;
        parts.rows.push_back(row);
        parts.requested_symbols.push_back(row["symbol"].get<std::string>());
    }
    // Added to the requests only. With five rows found, seven symbols are requested and the last
    // two have nothing to show for it.
    parts.requested_symbols.insert(parts.requested_symbols.end(), WITHOUT_DATA.begin(), WITHOUT_DATA.end());
    const auto section = payload.find("market_data");
    // Without a market_data object, the section keeps its default value.
    if (section != payload.end() && section->is_object()) parts.market_data = MarketDataSection::from_json(*section);
    return results_window(context, assemble_favorites_payload(parts));
}

// An empty object has no scanner_results at all, which is a different input from an empty array of
// rows.
QWidget* empty_results(SceneContext& context) { return results_window(context, Json::object()); }

// Makes an earlier scan by copying the current one and worsening a few rows, so the comparison
// finds known changes whatever the payload holds. The context's payload itself is only read.
QWidget* since_last_scan_results(SceneContext& context) {
    const Json& current = context.payload();
    Json previous = current;
    previous["generated_at"] = "2026-12-17T16:58:03-05:00";
    // On a payload without rows this lookup adds a null entry to the copy. Its size is 0, so the
    // edits below are all skipped.
    Json& rows = previous["scanner_results"];
    // Before: the first two were on Watch a tier lower, the third scored 14 points less, and a
    // symbol since delisted was Ready at A+.
    const std::vector<std::pair<const char*, const char*>> lower{{"Elite", "A+"}, {"A+", "A"}, {"A", "B"}, {"B", "C"}};
    for (std::size_t i = 0; i < rows.size() && i < 2; ++i) {
        rows[i]["entry_status"] = "Watch";
        for (const auto& [tier, below] : lower)
            if (rows[i].value("opportunity_tier", "") == tier) {
                rows[i]["opportunity_tier"] = below;
                // Without this break a row would fall through the later pairs as well: Elite would
                // become A+, then A, then B, then C. A tier that is not listed on the left, such
                // as C, stays as it is.
                break;
            }
    }
    // A score of 71 becomes 57 in the earlier scan, so the comparison sees a rise of 14.
    if (rows.size() > 2 && rows[2].contains("vorn_score")) rows[2]["vorn_score"] = rows[2]["vorn_score"].get<double>() - 14;
    if (!rows.empty()) {
        // A copy, taken after the edits above, so status and tier are set again to describe a
        // strong row. Its new symbol is added to the earlier scan only, which makes it the one
        // that has disappeared.
        Json gone = rows[0];
        gone["symbol"] = "GONEQ";
        gone["entry_status"] = "Ready";
        gone["opportunity_tier"] = "A+";
        rows.push_back(gone);
    }
    return results_window(context, changes_payload(previous, current, compare_scans(previous, current)));
}

QWidget* alert_settings(SceneContext& context) {
    return new AlertSettingsDialog(AlertSettings{true, true, false}, &context.window());
}

QWidget* scan_progress(SceneContext& context, bool stopping) {
    auto* dialog = new ScanProgressDialog(QStringLiteral("Scanning ") + market_of(context),
                                          QStringLiteral("Starting live scan\u2026"), &context.window());
    dialog->set_progress_at(8, QStringLiteral("Checking live snapshots for 8,412 symbols\u2026"), 2.0);
    dialog->set_progress_at(
        37, QStringLiteral("One-time history upgrade: expanding the market database to 320 days 41/112 \u2022 "
                           "184s elapsed\u2026"), 184.0);
    // Clicked after the progress calls, so the stop takes effect on a scan that is already at 37
    // percent.
    if (stopping) dialog->stop_button()->click();
    return dialog;
}

QWidget* keyring_trouble_box(SceneContext& context, VaultProblem problem) {
    // Locked has a detail text of its own, and every other problem shares the second one. The
    // problem also travels in the error itself, so the box does not have to read it out of the
    // text.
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
    // The scene needs a maximum to set against the minimum, so the no-maximum choice is cleared
    // before the values go in.
    range->no_maximum_box()->setChecked(false);
    range->minimum_box()->setValue(120.0);
    range->maximum_box()->setValue(40.0);
    // setValue() does not emit editingFinished, which a spin box sends when the user leaves the
    // field or presses Enter. It is emitted by hand here, once both values are in, with 120 as
    // minimum and 40 as maximum.
    Q_EMIT range->maximum_box()->editingFinished();
    settle();
}

namespace {

// Uses the detail three times: to work out the cause, to work out the advice, and unchanged as the
// box's details. The source of the keys goes into the first two, so the wording can depend on
// where the keys came from.
QWidget* scan_failure_box(SceneContext& context, const QString& detail, CredentialSource source) {
    return create_readable_failure(&context.window(), QStringLiteral("Live scan failed"),
                                   QStringLiteral("Corvane Pro could not complete the ") + market_of(context) +
                                       QStringLiteral(" scan.\n\n") + scan_failure_cause(detail, source),
                                   scan_failure_advice(detail, source), detail);
}

}  // namespace

void invert_then_correct_price_range(QWidget& dialog, SceneContext& context) {
    invert_price_range(dialog, context);
    auto* range = qobject_cast<ScanPriceRangeDialog*>(&dialog);
    // The cast needs no check of its own, since invert_price_range() has already thrown for any
    // other widget. 400 is above the minimum of 120 left by that step, so the range is in order
    // again.
    range->maximum_box()->setValue(400.0);
    Q_EMIT range->maximum_box()->editingFinished();
    settle();
}

QWidget* scan_unreachable_box(SceneContext& context) {
    return scan_failure_box(context, QStringLiteral("Could not reach Alpaca: Could not resolve host: data.alpaca.markets"),
                            CredentialSource::Vault);
}

QWidget* scan_failure_with_details(SceneContext& context) {
    // A service answer as it arrives: the cause line leaves it to the details.
    return scan_failure_box(
        context,
        QStringLiteral("Alpaca's market-data service kept failing during the snapshot download: AAPL,MSFT,NVDA. Please "
                       "try the scan again later. Details: HTTP 500: {\"code\":50010000,\"message\":\"internal server "
                       "error\"}"),
        CredentialSource::Vault);
}

QWidget* scan_keys_rejected_from_environment(SceneContext& context) {
    // The only failure scene here whose keys come from the environment; the others pass Vault.
    return scan_failure_box(
        context, QStringLiteral("HTTP 401: Alpaca rejected the saved API key and secret. {\"message\":\"unauthorized.\"}"),
        CredentialSource::Environment);
}

void show_failure_details(QWidget& box, SceneContext&) {
    for (auto* button : box.findChildren<QPushButton*>())
        if (button->text().startsWith(QStringLiteral("Show Details"))) button->click();
    settle();
}

QWidget* scan_progress_reopened(SceneContext& context) {
    auto* dialog = new ScanProgressDialog(QStringLiteral("Scanning ") + market_of(context),
                                          QStringLiteral("Starting live scan\u2026"), &context.window(), true);
    dialog->set_progress_at(8, QStringLiteral("Checking live snapshots for 2,000 symbols\u2026"), 1.0);
    dialog->set_progress_at(24, QStringLiteral("Loaded snapshots 14/27\u2026"), 31.0);
    // Goes through a full hide and reopen after the progress is set, so the picture shows what the
    // dialog still displays when it comes back.
    dialog->hide_button()->click();
    dialog->reopen();
    return dialog;
}

void show_scan_running(QWidget& screen, SceneContext& context) {
    QPushButton* reopen = context.window().status().scan_reopen();
    // The window serves the later scenes too, which show no scan.
    QLabel* chip = context.window().status().scan_chip();
    CorvaneMainWindow* window = &context.window();
    // Connected before anything is changed, because the capture reads the chip's text at this
    // moment; after the setText() below it would save the scan text instead. The undo runs when
    // the screen is destroyed, and the reopen button as context object drops the connection if the
    // button goes first.
    QObject::connect(&screen, &QObject::destroyed, reopen, [window, chip, before = chip->text()] {
        window->status().show_scan_reopen(false);
        chip->setText(before);
    });
    reopen->setText(QStringLiteral("Scan running \u2014 42%"));
    window->status().show_scan_reopen(true);
    context.window().status().scan_chip()->setText(QStringLiteral("Scan: Loaded snapshots 18/27\u2026"));
    settle();
}

QWidget* damaged_file_box(SceneContext& context) {
    const UserFileKind kind{"your scan price range",
                            "Scans use the default price range $2.00\u2013$50.00 until you choose one again "
                            "(Settings, Scan Price Range\u2026)."};
    // Written out instead of taken from the running system, so the picture does not change with
    // the machine or the user.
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
    // The bounds of 900 and 1000 are sample values for the text; no scan runs to produce this box.
    return create_readable_box(
        &context.window(), QMessageBox::Information, QStringLiteral("No stocks in the price range"),
        QString::fromStdString(no_stocks_in_range_text({900.0, 1000.0}, context.data().market_name)));
}

}  // namespace corvane::screens
