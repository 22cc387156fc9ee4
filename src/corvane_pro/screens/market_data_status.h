// What the dashboards' header says about the data on show: the status line's text and tooltip,
// and whether the data is the sample briefing shipped with the app rather than a scan of the
// user's market. A plain value built by the main window; any thread.
#pragma once

#include <QString>

namespace corvane {

inline constexpr const char* SAMPLE_DATA_STATUS = "SAMPLE DATA \u2014 run a live scan for your market";

struct MarketDataStatus {
    QString text;  // empty: no status line
    QString tooltip;
    bool sample = false;

    bool operator==(const MarketDataStatus&) const = default;
};

struct MorningIntelligenceData;

// "SAMPLE DATA — run a live scan for your market" for the sample, otherwise the feed and the
// time the scan completed.
MarketDataStatus market_data_status(const MorningIntelligenceData& data, bool sample);

}  // namespace corvane
