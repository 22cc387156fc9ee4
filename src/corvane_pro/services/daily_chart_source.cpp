/*
 * Reads one symbol's bars from the local cache and hands the finished chart back across threads.
 * chart_subject gathers symbol, feed and row; load numbers the request and queues it on the
 * worker, where read_daily_chart tries the feeds in turn. The worker emits on a shared bridge
 * object, and the loader's lambdas pass on only the answer that carries the newest number.
 */
#include "corvane_pro/services/daily_chart_source.h"

#include "corvane_pro/services/historical_bar_cache.h"
#include "corvane_pro/utils/error_name.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

std::string text_member(const Json& object, const char* key) {
    if (!object.is_object()) return {};
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// An unknown feed gives an empty name, which makes read_daily_chart try both feeds.
std::string bars_feed_of(const std::string& snapshot_feed) {
    if (snapshot_feed == "sip" || snapshot_feed == "delayed_sip") return "sip";
    if (snapshot_feed == "iex") return "iex";
    return {};
}

std::string trimmed_upper(const std::string& text) { return to_upper_ascii(trim_whitespace(text)); }

// The last share of the bridge may be dropped on the worker thread; deleteLater leaves the
// deletion to the event loop of the thread the bridge lives in.
void release_bridge(DailyChartBridge* bridge) { bridge->deleteLater(); }

}  // namespace

std::string chart_history_feed(const Json& payload, const Json& row) {
    if (payload.is_object()) {
        const auto market_data = payload.find("market_data");
        if (market_data != payload.end()) {
            const std::string feed = text_member(*market_data, "historical_feed");
            if (!feed.empty()) return feed;
        }
    }
    return bars_feed_of(text_member(row, "data_feed"));
}

ChartSubject chart_subject(const QString& symbol, const Json& payload, const Json& row) {
    return {trimmed_upper(symbol.toStdString()), chart_history_feed(payload, row), row.is_object() ? row : Json()};
}

DailyChart read_daily_chart(const ChartSubject& subject, const std::optional<std::filesystem::path>& cache_path) {
    // Normalized again because a ChartSubject can be filled in without chart_subject.
    const std::string symbol = trimmed_upper(subject.symbol);
    DailyChart chart;
    chart.symbol = symbol;
    if (symbol.empty()) return chart;
    const HistoricalBarCache cache(cache_path);
    std::vector<std::string> feeds;
    if (!subject.feed.empty()) feeds.push_back(subject.feed);
    // Adds the feeds not yet listed: "iex" gives iex then sip, an empty feed gives sip then iex.
    for (const char* other : {"sip", "iex"})
        if (subject.feed != other) feeds.emplace_back(other);
    for (const std::string& feed : feeds) {
        const BarHistory history = cache.load({symbol}, feed, "");
        const auto bars = history.find(symbol);
        if (bars == history.end()) continue;
        DailyChart candidate = build_daily_chart(symbol, bars->second, subject.row);
        if (candidate.drawable()) return candidate;
        // Keeps the longest of the short histories so chart_unavailable_text can state its count;
        // on a tie the earlier feed stays.
        if (candidate.sessions.size() > chart.sessions.size()) chart = std::move(candidate);
    }
    return chart;
}

QString chart_unavailable_text(const DailyChart& chart) {
    const QString symbol = QString::fromStdString(chart.symbol);
    if (chart.sessions.empty())
        return QStringLiteral("No daily bars for %1 are in the local cache yet. Run a live scan to load its history.")
            .arg(symbol);
    // Each arg call fills the lowest-numbered markers left, so the calls must keep this order.
    return QStringLiteral("Only %1 daily bar%2 for %3 in the local cache; a chart needs at least %4.")
        .arg(chart.sessions.size())
        .arg(chart.sessions.size() == 1 ? QString() : QStringLiteral("s"), symbol)
        .arg(MIN_CHART_SESSIONS);
}

DailyChartLoader::DailyChartLoader(std::optional<std::filesystem::path> cache_path, QObject* parent)
    : QObject(parent), m_cache_path(std::move(cache_path)), m_bridge(new DailyChartBridge, &release_bridge) {
    // A queued signal copies its arguments through the meta-type system, so the type is registered
    // before any load.
    qRegisterMetaType<DailyChart>();
    // With this as context, a signal emitted on the worker is queued to the loader's thread, and
    // the connection ends with the loader. The number is compared on delivery: after two loads,
    // answer 1 meets m_number 2 and is dropped.
    connect(m_bridge.get(), &DailyChartBridge::loaded, this, [this](quint64 number, const DailyChart& chart) {
        if (number == m_number) Q_EMIT loaded(chart);
    });
    connect(m_bridge.get(), &DailyChartBridge::failed, this, [this](quint64 number, const QString& message) {
        if (number == m_number) Q_EMIT failed(message);
    });
}

DailyChartLoader::~DailyChartLoader() { m_pool.shutdown(); }

void DailyChartLoader::load(const ChartSubject& subject) {
    const quint64 number = ++m_number;
    // The task captures copies and a share of the bridge, never the loader itself, so it does not
    // depend on the loader's lifetime.
    m_pool.submit([subject, number, bridge = m_bridge, path = m_cache_path] {
        try {
            DailyChart chart = read_daily_chart(subject, path);
            Q_EMIT bridge->loaded(number, chart);
        } catch (const std::exception& error) {
            Q_EMIT bridge->failed(number, QStringLiteral("The local bar cache could not be read: ") +
                                              QString::fromStdString(error_message_or_class(error)));
        }
    });
}

}  // namespace corvane
