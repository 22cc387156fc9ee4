// The one point where a scan works out its rows' screener figures: after scoring, while the
// snapshots and the synchronised window of bars are still at hand. Runs on the scan's thread.
#include "corvane_pro/services/live_scan.h"

namespace corvane {

namespace {

// The snapshot's volume and the cached bars' volume are counted alike when both come from
// the consolidated tape (sip and its delayed form) or both from IEX.
bool same_volume_feed(const std::optional<std::string>& snapshot_feed, const std::string& bar_feed) {
    const std::string feed = snapshot_feed.value_or("");
    const std::string tape = feed == "delayed_sip" ? "sip" : feed;
    return !tape.empty() && tape == bar_feed;
}

}  // namespace

ScreenerFigureTable AlpacaLiveScanner::_screener_figures(const std::vector<Json>& rows, const BarHistory& bars,
                                                         const SnapshotRound& round, const AssetNames& names) const {
    std::string bar_feed;
    try {
        bar_feed = m_requests._historical_feed();
    } catch (const LiveScanError&) {
        // No bar feed to compare with: relative volume stays empty.
    }
    const bool same_feed = same_volume_feed(m_requests.market_data_feed(), bar_feed);
    const ScreenerFigureEngine engine;
    ScreenerFigureTable figures;
    for (const Json& row : rows) {
        if (!row.is_object() || !row.contains("symbol") || !row["symbol"].is_string()) continue;
        const std::string& symbol = row["symbol"].get_ref<const std::string&>();
        ScreenerFigureInputs inputs;
        const auto name = names.find(symbol);
        if (name != names.end()) inputs.company_name = name->second;
        const auto series = bars.find(symbol);
        if (series != bars.end()) inputs.bars = &series->second;
        const Json* entry = round.find(symbol);
        if (entry != nullptr && entry->is_object()) inputs.snapshot = entry;
        if (row.contains("price") && row["price"].is_number()) inputs.price = row["price"].get<double>();
        inputs.same_volume_feed = same_feed;
        figures.emplace(symbol, engine.analyze(inputs));
    }
    return figures;
}

}  // namespace corvane
