/*
 * Shows stored market data as dashboards and ties the application's helper objects to one window.
 * A payload file is chosen by path, read through the provider into a MorningIntelligenceData, and
 * _install_data_screens turns that into a new pair of router screens whose callbacks lead back
 * into the window. The constructor builds in dependency order: stores and preferences first, then
 * provider and router, then the status bar, and the screens last, since loading them uses all of
 * these. The universe manager holds the market the user selected, while m_shown_market and
 * m_data_time describe the data on show; the two can differ until a refresh or a scan.
 */
#include "corvane_pro/core/window.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTime>
#include <QTimeZone>

#include "corvane_pro/core/help_commands.h"
#include "corvane_pro/core/results_windows.h"
#include "corvane_pro/core/window_changes.h"
#include "corvane_pro/core/window_scans.h"
#include "corvane_pro/data/vorncore_provider.h"
#include "corvane_pro/dialogs/readable_message_box.h"
#include "corvane_pro/dialogs/window_title.h"
#include "corvane_pro/navigation/router.h"
#include "corvane_pro/screens/command_center_screen.h"
#include "corvane_pro/screens/dashboard_parts.h"
#include "corvane_pro/screens/morning_intelligence_screen.h"
#include "corvane_pro/screens/state_screen.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/utils/datetime_format.h"
#include "corvane_pro/utils/logging_config.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/utils/secret_mask.h"
#include "corvane_pro/utils/text.h"
#include "corvane_pro/utils/user_files.h"
#include "corvane_pro/widgets/app_header.h"
#include "corvane_pro/widgets/universe_selector.h"

namespace corvane {

namespace {

// Yields the trimmed market.name of a payload, or an empty string when the payload is no object,
// market is missing or no object, or name is missing or not text. The contains() test has to
// precede payload["market"], because operator[] on a const Json must not be given a missing key.
QString market_name_of(const Json& payload) {
    if (!payload.is_object() || !payload.contains("market") || !payload["market"].is_object()) return {};
    // value() returns a temporary here; binding it to a const reference keeps it alive until the
    // function returns.
    const Json& name = payload["market"].value("name", Json());
    return name.is_string() ? QString::fromStdString(trim_whitespace(name.get<std::string>())) : QString();
}

}  // namespace

// A null credential_store makes the window create and own one. A store passed in stays the
// caller's and is used through a bare pointer, so it must outlive the window.
CorvaneMainWindow::CorvaneMainWindow(CredentialStore* credential_store, QWidget* parent)
    : QMainWindow(parent), m_credential_store(credential_store) {
    if (m_credential_store == nullptr) {
        m_owned_credential_store = std::make_unique<CredentialStore>();
        m_credential_store = m_owned_credential_store.get();
    }
    // The window is handed over while its stores, provider and router are still unset, so
    // WindowScans can do no more with them at this point than keep the reference.
    m_scans = std::make_unique<WindowScans>(*this);
    m_help = std::make_unique<HelpCommands>(this, *m_credential_store);
    setWindowTitle(window_title(QStringLiteral("Market Intelligence\u2122")));
    // The size of a first start; _restore_placement leaves it alone when no placement is saved.
    resize(1536, 900);
    // Must be set before _restore_placement, which passes minimumSize() on as the lower limit of
    // the restored geometry.
    setMinimumSize(1050, 640);
    m_window_state_store = std::make_unique<WindowStateStore>(settings_dir() / WINDOW_STATE_FILE);
    _restore_placement();

    m_universe_manager = std::make_unique<MarketUniverseManager>(settings_dir() / MARKET_UNIVERSE_FILE);
    m_scan_preferences_store = std::make_unique<ScanPreferencesStore>(settings_dir() / SCAN_PREFERENCES_FILE);
    // Loaded before _build_status_bar, which writes this range into the price chip.
    m_scan_preferences = m_scan_preferences_store->load();
    m_favorites_store = std::make_unique<PortfolioFavoritesStore>(settings_dir() / "portfolio_favorites.json");
    m_favorites_input_path = writable_data_path("portfolio_favorites_scan.json");
    m_live_input_path = writable_data_path("vorncore.live.json");
    m_changes = std::make_unique<WindowChanges>(*this, *m_favorites_store);
    ResultsWindows::Hooks results;
    // Tells the results windows whether the range really changed: the preferences are copied, the
    // range is opened for editing, and the two are compared. Leaving the values as they were
    // returns false, and only a change made before _open_scan_price_range returns is seen.
    results.open_price_range = [this] {
        const ScanPreferences before = m_scan_preferences;
        _open_scan_price_range();
        return !(m_scan_preferences == before);
    };
    results.review_symbol = [this](QWidget* opened_from, const SymbolReviewRequest& request) {
        _open_symbol_review(request.symbol, request.detail_text, request.chart, opened_from);
    };
    results.live_input = m_live_input_path;
    results.corvane_list_input = m_favorites_input_path;
    m_results = std::make_unique<ResultsWindows>(this, std::move(results));

    // With an error_code, exists() reports a problem as false instead of throwing, so a live file
    // that is missing or cannot be examined leads to the bundled sample. The code itself is not
    // read.
    std::error_code absent;
    const std::filesystem::path initial_input =
        std::filesystem::exists(m_live_input_path, absent) ? m_live_input_path : bundled_data_path("vorncore.sample.json");
    const std::filesystem::path generated = writable_data_path("morning_intelligence.generated.json");
    m_provider = std::make_unique<VornCoreMorningProvider>(initial_input, schema_path("morning_intelligence.schema.json"), generated);
    get_logger("corvane_pro.window").info("Market Intelligence output: {}", generated.string());

    m_router = new ScreenRouter(this);
    setCentralWidget(m_router);
    _build_menus();
    // The chips have to exist before _load_morning_screen, which on success writes into them
    // through _stamp_status.
    _build_status_bar();
    _load_morning_screen();
    m_changes->show_scheduled_scan_changes();
    // Damaged per-user files found so far (and later) are reported in a box of their own, which
    // does not hold up the start-up.
    set_user_notice_sink([this](const std::string& text) {
        // A queued call runs on the window's thread from its event loop, whichever thread reports
        // the file, so a box never opens in the middle of the code that found the damage. The text
        // is copied into the lambda because the reference ends with the sink's call, and having
        // the window as context drops calls still pending when it is destroyed.
        QMetaObject::invokeMethod(this, [this, message = QString::fromStdString(text)] { _show_file_notice(message); },
                                  Qt::QueuedConnection);
    });
}

void CorvaneMainWindow::_show_file_notice(const QString& message) {
    create_file_notice_box(this, message)->show();
}

void CorvaneMainWindow::_build_status_bar() {
    // The callback looks m_scans up when it is used, so m_scans must be set by then; the
    // constructor creates it first.
    m_status = std::make_unique<WindowStatusBar>(this, statusBar(), [this] { m_scans->reopen_progress(); });
    _show_universe_chip();
    m_status->price_chip()->setText(QStringLiteral("Price: ") +
                                    QString::fromStdString(m_scan_preferences.range_label()));
    _refresh_provider_status();
}

CorvaneMainWindow::~CorvaneMainWindow() {
    // The sink captures this window. Emptying it first keeps a notice raised during or after
    // destruction from calling into an object that is going away.
    set_user_notice_sink({});
    // A running scan stops and is waited for before anything it would publish into goes.
    m_scans.reset();
}

void CorvaneMainWindow::_restore_placement() {
    const std::optional<WindowPlacement> saved = m_window_state_store->load();
    if (!saved) return;
    std::vector<ScreenArea> screens;
    // The primary screen first: a place whose screen is gone lands there.
    QList<QScreen*> all = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        all.removeAll(primary);
        all.prepend(primary);
    }
    // availableGeometry() leaves out task bars and docks, so the window is fitted to the space it
    // can really use.
    for (const QScreen* screen : all) screens.push_back({screen->name().toStdString(), screen->availableGeometry()});
    setGeometry(fit_window_geometry(*saved, screens, minimumSize()));
    // The maximized flag follows setGeometry, so the window has a normal geometry to return to
    // when the user restores it. The OR keeps other state flags.
    if (saved->maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

// Writes the normal rectangle, the maximized flag and the screen's name. A 1536 by 900 window
// maximized on a larger screen is saved as 1536 by 900 with maximized true; if Qt has no valid
// normal geometry, the current one is used.
void CorvaneMainWindow::_save_placement() {
    const bool maximized = isMaximized();
    // A maximized window keeps the size it returns to; that is what the next start restores.
    const QRect normal = maximized && normalGeometry().isValid() ? normalGeometry() : geometry();
    const QScreen* on = screen();
    const std::string screen_name = on != nullptr ? on->name().toStdString() : std::string();
    const WindowPlacement placement{normal.x(), normal.y(), normal.width(), normal.height(), maximized, screen_name};
    try {
        m_window_state_store->save(placement);
    } catch (const std::exception& error) {
        // Closing must never fail for this: the next start simply opens at the default place.
        get_logger("corvane_pro.window").warning("Window state could not be saved: {}", error.what());
    }
}

// The placement is read while the window is still open, then the results windows are closed, and
// the base class accepts the event last.
void CorvaneMainWindow::closeEvent(QCloseEvent* event) {
    _save_placement();
    m_results->close_all();
    QMainWindow::closeEvent(event);
}

// Sets the API chip from the credential store. A load that throws counts the same as incomplete
// keys, so the chip asks for setup and the caller sees no error.
void CorvaneMainWindow::_refresh_provider_status() {
    bool configured = false;
    try {
        configured = m_credential_store->load().is_complete();
    } catch (const std::exception&) {
        configured = false;
    }
    // The source is asked for only after a load that gave complete keys; in the other case the
    // chip names none.
    m_status->api_chip()->setText(configured ? api_chip_text(m_credential_store->source())
                                             : QStringLiteral("APIs: setup required"));
}

void CorvaneMainWindow::_show_universe_chip() {
    m_status->universe_chip()->setText(QStringLiteral("Universe: ") +
                                       QString::fromStdString(m_universe_manager->active().display_name()));
}

// Turns the text into a preset and hands it to the overload below. Unknown text gives an error box
// and false, with the selection untouched.
bool CorvaneMainWindow::_change_universe(const QString& preset_text) {
    UniversePreset preset;
    try {
        preset = from_text<UniversePreset>(preset_text.toStdString());
    } catch (const std::invalid_argument&) {
        _show_readable_error(QStringLiteral("Market selection unavailable"), QStringLiteral("Unknown market selection: ") + preset_text);
        return false;
    }
    return _change_universe(preset);
}

// Returns true when the asked-for market is the active one afterwards and false when it was
// refused. Both dashboards pass this result back to their selector through on_universe_changed.
bool CorvaneMainWindow::_change_universe(UniversePreset preset) {
    if (preset == UniversePreset::FOREX || preset == UniversePreset::CRYPTO) {
        const QString name = QString::fromStdString(to_text(preset));
        _show_readable_info(name + QStringLiteral(" \u2014 Coming Soon"),
                            name + QStringLiteral(" scanning is planned for a future Corvane Pro release. Please select "
                                                  "NASDAQ, NYSE, NASDAQ + NYSE, or All US Listed for now."));
        return false;
    }
    // Choosing the active market again ends here, so nothing is selected anew and the scan chip
    // keeps its text.
    if (preset == m_universe_manager->active().preset) return true;
    // Has to come before the chip and the mismatch note are updated, because both read the active
    // universe back from the manager.
    const MarketUniverse universe = m_universe_manager->select_preset(preset);
    const QString name = QString::fromStdString(universe.display_name());
    // Both dashboards carry a selector; the one not used follows the choice.
    for (auto* selector : m_router->findChildren<UniverseSelector*>()) selector->show_preset(preset);
    _show_universe_chip();
    _show_market_mismatch();
    // Switching loads no data: the dashboards keep the earlier market's figures and m_shown_market
    // stays as it is. With NASDAQ data on show and NYSE selected, the headers get the note for
    // that pair until a refresh or scan brings NYSE data.
    m_status->scan_chip()->setText(QStringLiteral("Scan: market selected \u2014 refresh saved data or run live scan"));
    statusBar()->showMessage(
        name + QStringLiteral(" selected. Choose Refresh Dashboard for saved data or Run Live Scan for new data."), 7000);
    get_logger("corvane_pro.window").info("Universe selection saved: {}", universe.display_name());
    return true;
}

// Follows the active preset, so the path changes with the selection; callers should ask for it
// again rather than keep it.
std::filesystem::path CorvaneMainWindow::_market_cache_path() const {
    return writable_data_path(market_payload_file_name(to_text(m_universe_manager->active().preset)));
}

void CorvaneMainWindow::_remove_screen(const QString& name) {
    // A removed screen lives on until the event loop deletes it; nothing may refresh it.
    if (name == QStringLiteral("morning")) m_morning_screen = nullptr;
    m_router->remove_screens(name);
}

// Loads the provider's current input and shows either both dashboards or an error screen with a
// retry that runs this method again.
void CorvaneMainWindow::_load_morning_screen() {
    // The error screen is removed too, so a retry neither leaves the old one behind nor adds a
    // second under the same name.
    for (const char* name : {"morning", "command_center", "error"}) _remove_screen(QString::fromLatin1(name));
    MorningIntelligenceData data;
    try {
        data = m_provider->load();
    } catch (const std::logic_error& error) {
        // Validation errors, and a saved payload the engine cannot use (a missing key, an
        // unusable value): either way the app must still open, so the user can scan again.
        get_logger("corvane_pro.window").exception("Market Intelligence refresh failed", error);
        // The error text may quote what was being read, so it passes through mask_secrets before
        // it is displayed. The retry removes this very screen from within its own callback, which
        // works because removed screens are deleted later by the event loop.
        auto* screen = new StateScreen(QStringLiteral("Market Intelligence unavailable"), QString::fromStdString(mask_secrets(error.what())),
                                       [this] { _load_morning_screen(); });
        m_router->add_named_screen(QStringLiteral("error"), screen);
        m_router->show_screen(QStringLiteral("error"));
        return;
    }
    // Live or sample is decided by the input path alone. Only the live file fills
    // m_latest_raw_scan; with the sample it stays as it was.
    const bool live = m_provider->input_path() == m_live_input_path;
    if (live) m_latest_raw_scan = m_provider->latest_raw();
    _install_data_screens(data, live ? QStringLiteral("cached live intelligence") : QStringLiteral("sample intelligence ready"));
}

// Replaces both dashboards with new ones built from the same data and shows target_screen.
// Start-up and refresh both end here, so screens, status bar and header notes change together.
void CorvaneMainWindow::_install_data_screens(const MorningIntelligenceData& data, const QString& status_text,
                                              const QString& target_screen) {
    // The call may come from a button on the screen being removed, as with Refresh Dashboard; its
    // deferred deletion lets that callback finish.
    _remove_screen(QStringLiteral("morning"));
    _remove_screen(QStringLiteral("command_center"));
    // Depends on the provider's input path through _showing_sample, so a caller has to set the
    // path before installing data.
    const MarketDataStatus status = _market_data_status(data);
    MorningScreenCallbacks morning;
    morning.on_begin_session = [this] { _open_command_center(); };
    morning.on_refresh = [this] { _refresh_market_data(); };
    morning.on_scan = [this] { _run_live_scan(); };
    morning.active_universe = m_universe_manager->active();
    morning.on_universe_changed = [this](UniversePreset preset) { return _change_universe(preset); };
    morning.on_view_changes = [this] { m_changes->open_since_last_scan(); };
    // The count is the number of entries in scanner_results, read once here: three entries give 3.
    // Without a changes payload the field keeps its default.
    if (const auto& changes = m_changes->kept().market_changes().payload; changes != nullptr)
        morning.changes_count = static_cast<int>((*changes)["scanner_results"].size());
    morning.favorites_store = m_favorites_store.get();
    morning.on_manage_favorites = [this] { _open_favorites_manager(); };
    morning.on_scan_favorites = [this] { _run_favorites_scan(); };
    // The number series that comes with the card is ignored and no chart is passed on; the card
    // goes along as the widget the review was opened from.
    morning.on_review = [this](const QString& symbol, const QString& detail, const std::vector<double>&,
                               QWidget* card) { _open_symbol_review(symbol, detail, std::nullopt, card); };
    m_morning_screen = new MorningIntelligenceScreen(data, std::move(morning), status, m_router);
    m_router->add_named_screen(QStringLiteral("morning"), m_morning_screen);
    m_router->add_named_screen(QStringLiteral("command_center"),
                               new CommandCenterScreen(data, _command_center_callbacks(), status, m_router));
    m_router->show_screen(target_screen);
    // The time of this load or refresh on the computer's clock; the data's own time is the
    // headers' (in New York time).
    m_data_time = status_clock_text(QDateTime::currentDateTime());
    // Set before _show_market_mismatch, which compares it with the selection, just as m_data_time
    // is set before _stamp_status prints it.
    m_shown_market = QString::fromStdString(data.market_name);
    _stamp_status(status_text);
    _show_market_mismatch();
}

// Needed after an install and after a market change, since either side of the comparison can move.
// The note goes to the headers of both dashboards, not just the visible one.
void CorvaneMainWindow::_show_market_mismatch() {
    const QString note = market_mismatch_text(
        m_shown_market, QString::fromStdString(m_universe_manager->active().display_name()));
    for (auto* header : m_router->findChildren<AppHeader*>()) header->set_selection_note(note);
}

// The universe and the changes count are values taken at this moment, so the callbacks are made
// anew for each install, while the lambdas read the window's state when they run.
CommandCenterCallbacks CorvaneMainWindow::_command_center_callbacks() {
    CommandCenterCallbacks callbacks;
    callbacks.on_back = [this] { _open_morning(); };
    callbacks.on_refresh = [this] { _refresh_market_data(); };
    callbacks.on_scan = [this] { _run_live_scan(); };
    callbacks.active_universe = m_universe_manager->active();
    callbacks.on_universe_changed = [this](UniversePreset preset) { return _change_universe(preset); };
    callbacks.on_view_results = [this] { _open_full_scan_results(); };
    callbacks.on_view_activity = [this](const QString& view_key) { _open_watchlist_activity(view_key); };
    callbacks.on_view_changes = [this] { m_changes->open_since_last_scan(); };
    if (const auto& changes = m_changes->kept().market_changes().payload; changes != nullptr)
        callbacks.changes_count = static_cast<int>((*changes)["scanner_results"].size());
    return callbacks;
}

// Compares paths, not contents: data counts as the sample only while the provider points at the
// bundled file.
bool CorvaneMainWindow::_showing_sample() const { return m_provider->input_path() == bundled_data_path("vorncore.sample.json"); }

MarketDataStatus CorvaneMainWindow::_market_data_status(const MorningIntelligenceData& data) const {
    return market_data_status(data, _showing_sample());
}

MorningIntelligenceScreen* CorvaneMainWindow::morning_screen() const { return m_morning_screen.data(); }

// The search starts with the widget itself and follows parentWidget(), which also leads from a
// dialog to its parent window. A null widget or a chain without a main window gives nullptr.
CorvaneMainWindow* main_window_above(QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* window = qobject_cast<CorvaneMainWindow*>(widget)) return window;
    }
    return nullptr;
}

// Climbs from the widget to the nearest morning screen and refreshes it. A dialog parented to the
// main window meets no such screen on its way, so the window's current one is used instead; if
// there is none, nothing happens.
void refresh_corvane_list_views(QWidget* widget) {
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (auto* screen = qobject_cast<MorningIntelligenceScreen*>(widget)) {
            screen->refresh_favorites();
            return;
        }
        auto* window = qobject_cast<CorvaneMainWindow*>(widget);
        if (window != nullptr && window->morning_screen() != nullptr) {
            window->morning_screen()->refresh_favorites();
            return;
        }
    }
}

void CorvaneMainWindow::_open_command_center() { m_router->show_screen(QStringLiteral("command_center")); }
void CorvaneMainWindow::_open_morning() { m_router->show_screen(QStringLiteral("morning")); }

// Rewrites the universe, scan and updated chips together. Data installed at 9:35 still reads 9:35
// when a scan fails at 10:10; the present time is used only while no data has been installed.
void CorvaneMainWindow::_stamp_status(const QString& scan_text) {
    _show_universe_chip();
    m_status->scan_chip()->setText(QStringLiteral("Scan: ") + scan_text);
    // Always the time of the data on show, so a failed or stopped scan does not make old data
    // look new.
    m_status->updated_chip()->setText(
        QStringLiteral("Updated: ") +
        (m_data_time.isEmpty() ? status_clock_text(QDateTime::currentDateTime()) : m_data_time));
}

void CorvaneMainWindow::_show_readable_info(const QString& title, const QString& message) {
    show_readable_info(this, title, message);
}

void CorvaneMainWindow::_show_readable_error(const QString& title, const QString& message) {
    show_readable_error(this, title, message);
}

void CorvaneMainWindow::_run_live_scan() { m_scans->run_live_scan(); }
void CorvaneMainWindow::_run_favorites_scan() { m_scans->run_favorites_scan(); }

// Looks for saved data of the active market, first in that market's own file and then in the live
// file, and installs the first one that matches and loads. With NYSE selected, no NYSE file and a
// live file holding NASDAQ, the name test skips the live file and the box at the end appears.
void CorvaneMainWindow::_refresh_market_data() {
    const std::string market = universe_manager().active().display_name();
    const QString name = QString::fromStdString(market);
    for (const std::filesystem::path& candidate : {_market_cache_path(), m_live_input_path}) {
        std::error_code absent;
        if (!std::filesystem::exists(candidate, absent)) continue;
        try {
            // Shared, so the provider and m_latest_raw_scan can use one parsed payload without
            // copying it.
            auto raw = std::make_shared<Json>(read_json_file(candidate));
            // The live file may hold any market's scan, so the name inside decides. Case is
            // ignored, and a payload without a name gives an empty string, which matches no named
            // market.
            if (market_name_of(*raw).toCaseFolded() != name.toCaseFolded()) continue;
            // Comes before the install, which judges sample or real data by this path; after a
            // start on the sample, saved data would otherwise still be labelled as sample.
            provider().set_input_path(candidate);
            m_latest_raw_scan = raw;
            const MorningIntelligenceData data = provider().load_raw(raw);
            // Read before the install removes the screens. A user in the command center stays
            // there; from any other screen, the error screen included, the refresh leads to the
            // morning screen.
            const QString current = router()->current_screen_name();
            const QString target = current == QStringLiteral("command_center") ? current : QStringLiteral("morning");
            _install_data_screens(data, QStringLiteral("saved ") + name + QStringLiteral(" intelligence refreshed"),
                                  target);
            statusBar()->showMessage(
                QStringLiteral("Dashboard refreshed from the latest saved ") + name + QStringLiteral(" scan."), 6000);
            return;
        } catch (const std::exception& error) {
            // A file that cannot be read or used is logged and the loop goes on, so a damaged
            // market file still leaves the live file to try.
            get_logger("corvane_pro.window")
                .exception(fmt::format("Unable to refresh saved {} market data from {}", market, candidate.string()),
                           error);
        }
    }
    // Reached when no candidate could be used: each was absent, held another market or failed to
    // load.
    _show_readable_info(QStringLiteral("No saved ") + name + QStringLiteral(" data"),
                        QStringLiteral("No completed ") + name +
                            QStringLiteral(" scan is saved yet. Click Run Live Scan to create current ") + name +
                            QStringLiteral(" dashboard data."));
}

}  // namespace corvane
