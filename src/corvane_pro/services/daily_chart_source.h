// Where a daily chart's bars come from: the local bar cache only, never the network. A
// ChartSubject names the symbol, the history feed its scan used and the scan row (for the
// levels); DailyChartLoader reads it on a worker thread of its own and answers by signal on
// the thread that owns the loader (the GUI thread). A loader deleted while reading drops the
// answer.
#pragma once

#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "corvane_pro/services/daily_chart.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/worker_pool.h"

namespace corvane {

struct ChartSubject {
    std::string symbol;  // trimmed, upper-cased by the reader
    std::string feed;    // "sip" or "iex"; empty: whichever the cache holds bars of
    Json row;            // the scan row, or null

    bool operator==(const ChartSubject&) const = default;
};

// The history feed of a scan row: the payload's "market_data" -> "historical_feed", else the
// bars feed of the row's "data_feed" ("sip" and "delayed_sip" read "sip" bars, "iex" its own),
// else empty.
std::string chart_history_feed(const Json& payload, const Json& row);

// The subject of one row of a payload (null row: a symbol alone).
ChartSubject chart_subject(const QString& symbol, const Json& payload, const Json& row);

// Reads the subject's bars from the cache at `cache_path` (empty: the default cache) and
// builds its chart; the named feed first, then the other one when that holds too few
// sessions. Blocking; throws HistoricalBarCacheError when the cache cannot be read.
DailyChart read_daily_chart(const ChartSubject& subject, const std::optional<std::filesystem::path>& cache_path);

// The "Loading chart…" / message texts the chart panel shows when there is no chart to draw.
QString chart_unavailable_text(const DailyChart& chart);

// Carries a worker's answer to the loader's thread; numbered so a superseded answer is dropped.
class DailyChartBridge final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void loaded(quint64 number, const corvane::DailyChart& chart);
    void failed(quint64 number, const QString& message);
};

class DailyChartLoader final : public QObject {
    Q_OBJECT
public:
    explicit DailyChartLoader(std::optional<std::filesystem::path> cache_path = std::nullopt,
                              QObject* parent = nullptr);
    ~DailyChartLoader() override;

    // Starts reading; answers once with loaded() or failed(). A new load drops the previous
    // one's answer.
    void load(const ChartSubject& subject);

Q_SIGNALS:
    void loaded(const corvane::DailyChart& chart);
    void failed(const QString& message);

private:
    std::optional<std::filesystem::path> m_cache_path;
    quint64 m_number = 0;
    // Shared with a running read; the last owner releases it with deleteLater().
    std::shared_ptr<DailyChartBridge> m_bridge;
    SingleWorkerPool m_pool{"chart-bars"};
};

}  // namespace corvane

Q_DECLARE_METATYPE(corvane::DailyChart)
