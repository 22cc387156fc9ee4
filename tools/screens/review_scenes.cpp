// The Corvane List manager and symbol review scenes. The review's news comes from an HTTP
// client in this process that answers as Alpaca's news endpoint does, so nothing goes on the
// network.
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "corvane_pro/core/window.h"
#include "corvane_pro/dialogs/corvane_list_warning.h"
#include "corvane_pro/dialogs/favorites_manager_dialog.h"
#include "corvane_pro/dialogs/full_scan_results_dialog.h"
#include "corvane_pro/dialogs/symbol_review_dialog.h"
#include "corvane_pro/services/portfolio_favorites.h"
#include "corvane_pro/utils/paths.h"
#include "corvane_pro/widgets/daily_chart_panel.h"
#include "dialog_scenes.h"
#include "scene_actions.h"

namespace corvane::screens {

namespace {

// --- Corvane List manager --------------------------------------------------------------------

const std::vector<std::string> LISTED_SYMBOLS = {"AAPL", "MSFT", "NVDA"};

// A list file of the scene's own, so no other scene sees its symbols.
PortfolioFavoritesStore& scene_favorites(SceneContext& context, int symbols) {
    // The path is the same for each call, so a list left by an earlier scene is deleted first. A
    // missing file is the normal case, hence the ignored error code.
    const std::filesystem::path path = writable_data_path("screens.corvane_list.json");
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    // The context owns the store until its owned objects are released, which keeps the returned
    // reference valid for a dialog built on it.
    auto& store = context.own<PortfolioFavoritesStore>(path);
    // The upper bound is the length of LISTED_SYMBOLS, so the iterator below cannot pass its end:
    // 7 becomes 3 and -1 becomes 0. With 0 nothing is saved and the file stays absent.
    const auto count = static_cast<std::size_t>(std::clamp(symbols, 0, 3));
    if (count > 0) store.save({LISTED_SYMBOLS.begin(), LISTED_SYMBOLS.begin() + static_cast<std::ptrdiff_t>(count)});
    return store;
}

// --- News answered in-process ----------------------------------------------------------------

// Holds a request until the scene is done with its picture (or a safety limit passes).
struct NewsGate {
    std::mutex mutex;
    std::condition_variable opened_signal;
    // Guarded by the mutex. It goes from false to true once and is never reset, so a wait that
    // begins after the opening returns at once.
    bool opened = false;

    void open() {
        {
            // The inner block releases the lock before the notification, so a woken thread does
            // not have to wait for the mutex again.
            std::lock_guard lock(mutex);
            opened = true;
        }
        opened_signal.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        // The predicate filters out spurious wakeups and also catches an opening that came before
        // the wait. After 30 seconds the wait ends even if the gate is still shut.
        opened_signal.wait_for(lock, std::chrono::seconds(30), [this] { return opened; });
    }
};

// Owned by the scene: opens the gate when the scene is disposed.
struct NewsRelease {
    // Shared with the news client, so the gate still exists for a request that is waiting in it
    // while this object is destroyed.
    std::shared_ptr<NewsGate> gate = std::make_shared<NewsGate>();
    ~NewsRelease() { gate->open(); }
};

// Builds one news item as JSON text. An empty url becomes null rather than an empty string, and an
// empty updated_at takes the value of created_at, so an article counts as updated only when a
// later time is passed.
std::string article(const std::string& headline, const std::string& url, const std::string& created_at,
                    const std::string& source, const std::string& summary, const std::string& updated_at = "") {
    Json row = Json::object();
    row["headline"] = headline;
    row["url"] = url.empty() ? Json() : Json(url);
    row["created_at"] = created_at;
    row["updated_at"] = updated_at.empty() ? created_at : updated_at;
    row["source"] = source;
    row["summary"] = summary;
    row["images"] = Json::array();
    return dump_json(row);
}

// Six articles, newest first by creation time, chosen to differ in ways the list must cope with: a
// very long headline, a missing link, an update time with milliseconds, empty summaries, and a
// last headline that does not name the symbol.
std::string articles_body(const std::string& symbol) {
    const std::vector<std::string> rows = {
        article(symbol + " extends its advance as volume runs well above the 50-day average",
                "https://news.example.com/markets/1", "2026-12-18T20:41:00Z", "benzinga",
                "Shares closed near the session high on heavy volume."),
        article("Analysts raise price targets on " + symbol +
                    " after the company lifts its full-year guidance and announces a new share repurchase programme "
                    "worth up to two billion dollars",
                "https://news.example.com/markets/2", "2026-12-18T15:05:00Z", "benzinga",
                "Three brokers lifted their targets after the update.", "2026-12-18T18:32:14.508Z"),
        article(symbol + " added to a sector ETF rebalance effective next week", "", "2026-12-17T22:10:00Z",
                "globenewswire", ""),
        article("Options traders position for a breakout in " + symbol, "https://news.example.com/markets/4",
                "2026-12-17T14:32:00Z", "benzinga", "Call volume doubled its daily average."),
        article(symbol + " management to present at an investor conference on January 12",
                "https://news.example.com/markets/5", "2026-12-16T13:00:00Z", "businesswire", ""),
        article("Stocks making the biggest moves midday", "https://news.example.com/markets/6", "2026-12-15T17:48:00Z",
                "benzinga", ""),
    };
    // The rows are already serialized, so they are joined as text inside the envelope; putting
    // them into a Json array as strings would quote them a second time.
    std::string body = "{\"news\": [";
    for (std::size_t i = 0; i < rows.size(); ++i) body += (i > 0 ? ", " : "") + rows[i];
    return body + "], \"next_page_token\": null}";
}

class SceneNewsClient final : public HttpClient {
public:
    SceneNewsClient(NewsAnswer answer, std::string symbol, std::shared_ptr<NewsGate> gate)
        : m_answer(answer), m_symbol(std::move(symbol)), m_gate(std::move(gate)) {}

    // Ignores the request and answers by m_answer alone, so a second page or a retry gets the same
    // reply as the first call.
    HttpResponse get(const HttpRequest&) override {
        switch (m_answer) {
            case NewsAnswer::Held:
                // Blocks the calling thread until the gate opens or times out, then answers with
                // an empty list so that the request can finish normally.
                m_gate->wait();
                return {200, "OK", R"({"news": [], "next_page_token": null})", {}};
            case NewsAnswer::Articles:
                return {200, "OK", articles_body(m_symbol), {}};
            case NewsAnswer::None:
                return {200, "OK", R"({"news": [], "next_page_token": null})", {}};
            case NewsAnswer::Unreachable:
                // Leaves the switch for the throw below, which reports a failed connection instead
                // of an HTTP status.
                break;
        }
        throw HttpTransportError(HttpTransportError::Kind::ConnectionRefused, "Could not connect to server");
    }

private:
    NewsAnswer m_answer;
    std::string m_symbol;
    std::shared_ptr<NewsGate> m_gate;
};

// Retries of an unreachable service happen at once.
class NoSleep final : public Sleeper {
public:
    void sleep_seconds(double) override {}
};

// The keys are never used for anything but the in-process answer.
class NoVault final : public SecretVault {
public:
    std::optional<std::string> read(const std::string&, const std::string&) override { return std::nullopt; }
    void write(const std::string&, const std::string&, const std::string&) override {}
    void remove(const std::string&, const std::string&) override {}
};

// --- The reviewed row --------------------------------------------------------------------------

struct ReviewedRow {
    QString symbol;
    QString detail_text;
    Json row;
};

// Stands in when the payload has no rows, so the review still has something to show.
Json stand_in_row() {
    Json row = Json::object();
    row["symbol"] = "AAPL";
    row["exchange"] = "NASDAQ";
    row["price"] = 187.42;
    row["vorn_score"] = 71;
    row["entry_status"] = "Watch";
    row["risk"] = "Momentum fades below the 20-day average.";
    row["price_series"] = Json::array({181.2, 182.9, 182.1, 184.6, 185.0, 183.8, 186.1, 187.42});
    return row;
}

// The row and its detail text exactly as the results window hands them to the review.
ReviewedRow reviewed_row(SceneContext& context) {
    const Json& payload = context.payload();
    const auto rows = payload.find("scanner_results");
    const bool has_rows = rows != payload.end() && rows->is_array() && !rows->empty() && rows->front().is_object();
    const Json row = has_rows ? rows->front() : stand_in_row();
    // A payload with just this row makes table row 0 the reviewed one, however the table orders
    // its rows. The table has no parent, is never shown and ends with this function.
    Json one = Json::object();
    one["scanner_results"] = Json::array({row});
    const FullScanResultsDialog table(std::make_shared<const Json>(std::move(one)));
    return {table.cell_text(0, 0).trimmed(), table.review_detail_text(0), row};
}

}  // namespace

QWidget* favorites_manager(SceneContext& context, int symbols) {
    return new FavoritesManagerDialog(
        scene_favorites(context, symbols), [] {}, &context.window());
}

void show_favorites_warning(QWidget& manager, SceneContext&) {
    // show() returns at once, where exec() would hold the renderer until somebody answered the
    // box.
    create_corvane_list_warning(&manager, QStringLiteral("Add at least one symbol before scanning this list."))->show();
    settle();
}

void paste_symbol_list(QWidget& widget, SceneContext&) {
    auto* manager = qobject_cast<FavoritesManagerDialog*>(&widget);
    if (manager == nullptr) throw SceneError("the scene is not the Corvane List manager");
    // Mixes commas, a line break, a slash and a semicolon with lower-case symbols and an
    // eight-letter one. After a manager opened on AAPL, the entry aapl also repeats a listed
    // symbol.
    manager->symbol_edit()->insert(QStringLiteral("KPTA, UPEU, aapl\nBRK/B, TOOLONGX; amd"));
    manager->add_button()->click();
    settle();
}

// The credential store and the gate belong to the context, because the dialog and its news request
// outlive this function. With ReviewChart::None the chart and the bar cache keep their defaults.
QWidget* symbol_review(SceneContext& context, NewsAnswer answer, ReviewChart chart) {
    const ReviewedRow row = reviewed_row(context);
    auto& credentials = context.own<CredentialStore>(std::make_shared<NoVault>());
    // The vault reads back nothing and drops writes, so the keys have to be given for the session.
    credentials.use_for_session({"PKSCREENS", "screens-secret", ""});
    const auto& release = context.own<NewsRelease>();
    SymbolReviewOptions options;
    if (chart != ReviewChart::None) {
        SceneChart bars = store_scene_bars(context, row.row, chart == ReviewChart::Short ? 12 : 0);
        options.chart = std::move(bars.subject);
        options.bar_cache = std::move(bars.cache);
    }
    options.credential_store = &credentials;
    options.open_url = [](const QUrl&) { return true; };
    // Shares the gate with the release object above: when the context drops its owned objects, a
    // held request is let go.
    options.news.http = std::make_shared<SceneNewsClient>(answer, row.symbol.toStdString(), release.gate);
    options.news.market_data_url = "http://127.0.0.1:9";
    options.news.sleeper = std::make_shared<NoSleep>();
    return new SymbolReviewDialog(row.symbol, row.detail_text, std::move(options), &context.window());
}

void wait_for_news(QWidget& review, SceneContext& context) {
    auto* dialog = qobject_cast<SymbolReviewDialog*>(&review);
    if (dialog == nullptr) throw SceneError("the scene is not a symbol review");
    // A held answer does not come before its gate opens, so this step is meant for scenes with one
    // of the other answers.
    settle_until([dialog] { return dialog->news_state() != SymbolReviewDialog::NewsState::Loading; },
                 "the arrival of the symbol review's news");
    // A review built without a chart has no panel to wait for. The final settle() comes after both
    // waits, so it covers what either of them changed.
    if (dialog->chart_panel() != nullptr) wait_for_chart(review, context);
    settle();
}

}  // namespace corvane::screens
