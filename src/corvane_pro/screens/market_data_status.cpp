/*
 * Words the header's status line and tooltip, from fixed text for the sample and from the
 * briefing's own fields otherwise.
 */
#include "corvane_pro/screens/market_data_status.h"

#include "corvane_pro/models/morning.h"

namespace corvane {

MarketDataStatus market_data_status(const MorningIntelligenceData& data, bool sample) {
    // Returns before data is read, so the sample's feed and scan time do not appear.
    if (sample)
        return {QString::fromUtf8(SAMPLE_DATA_STATUS),
                QStringLiteral(
                    "The dashboards show the sample briefing that comes with Corvane Pro, not your market. Run Live "
                    "Scan to replace it with a scan of the market you selected."),
                true};
    // A briefing without a disclaimer still gets a tooltip, the general one.
    const QString tooltip = data.market_data_disclaimer.empty()
                                ? QStringLiteral("Market-data access depends on the user's Alpaca subscription.")
                                : QString::fromStdString(data.market_data_disclaimer);
    // The line is joined as a std::string and decoded as UTF-8 at the end, which the bullet needs.
    return {QString::fromStdString("MARKET DATA: " + data.market_data_feed_label +
                                   "  \u2022  SCAN COMPLETED: " + data.generated_date + "  " + data.generated_time),
            tooltip, false};
}

}  // namespace corvane
