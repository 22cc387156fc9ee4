/*
 * Follows a running scan from its progress reports and says how much is done and how long is left.
 * update reads the symbol total and the batch position out of a report's text, then sets the time
 * left from the pace so far and from the floor ScanRequestPlan works out for the request budget.
 * The total and the covered count carry over between reports, so these must arrive in order; line
 * words the latest state.
 */
#include "corvane_pro/services/scan_estimate.h"

#include <algorithm>
#include <cmath>
#include <regex>

#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

// Rounds up, so a part-filled last batch counts: 201 symbols in batches of 100 give 3. size must
// not be 0.
std::size_t batches(std::size_t symbols, std::size_t size) { return (symbols + size - 1) / size; }

// Below this share of the work, the pace so far says little about the rest.
constexpr int LEAST_PERCENT_FOR_PACE = 5;
constexpr double LEAST_SECONDS_FOR_PACE = 2.0;
// Scoring and building the briefing follow the downloads and are quick.
constexpr int DOWNLOADS_DONE_PERCENT = 84;

std::size_t to_count(const std::string& digits) {
    std::string plain;
    for (char c : digits)
        if (c != ',') plain += c;
    return plain.empty() ? 0 : static_cast<std::size_t>(std::stoull(plain));
}

}  // namespace

std::size_t ScanRequestPlan::requests() const {
    const std::size_t snapshots = batches(symbols, AlpacaLiveScanner::SNAPSHOT_BATCH);
    const std::size_t bars = first_scan ? 2 * batches(symbols, AlpacaLiveScanner::BAR_BATCH)
                                        : batches(symbols, AlpacaLiveScanner::INCREMENTAL_BAR_BATCH);
    return snapshots + bars;
}

double ScanRequestPlan::least_seconds() const {
    const std::size_t count = requests();
    // Without this test count - 1 would wrap around at 0 and a zero budget would divide by zero.
    // With 180 a minute, 180 requests give 0 seconds and 181 give 60.
    if (count == 0 || budget_per_minute <= 0) return 0.0;
    // A full budget starts at once; each further one waits for the window to move on.
    return static_cast<double>((count - 1) / static_cast<std::size_t>(budget_per_minute)) * 60.0;
}

// Minutes are rounded up: 61 seconds reads as 2 min.
std::string time_left_text(std::optional<double> seconds) {
    if (!seconds) return {};
    if (*seconds < 60.0) return "less than a minute left";
    return "about " + std::to_string(static_cast<long long>(std::ceil(*seconds / 60.0))) + " min left";
}

ScanEstimate::ScanEstimate(bool first_scan, int budget_per_minute) : m_first_scan(first_scan), m_budget(budget_per_minute) {}

void ScanEstimate::update(int percent, const std::string& text, double elapsed_seconds) {
    static const std::regex total_pattern(R"(for ([0-9][0-9,]*) (?:saved )?symbols?)");
    static const std::regex batch_pattern(R"(\b([0-9]+)/([0-9]+)\b)");
    std::smatch match;
    if (std::regex_search(text, match, total_pattern)) {
        // A newly announced total starts a new step, so the covered count goes back to 0.
        m_total = to_count(match[1].str());
        m_done = 0;
    } else if (std::regex_search(text, match, batch_pattern) && m_total > 0) {
        const std::size_t number = to_count(match[1].str());
        const std::size_t count = to_count(match[2].str());
        // Batch 12 of 27 with 2,000 symbols gives 889; min holds the figure at the total when the
        // batch number exceeds the count.
        if (count > 0)
            m_done = std::min(m_total, static_cast<std::size_t>(std::llround(static_cast<double>(m_total) *
                                                                          static_cast<double>(number) /
                                                                          static_cast<double>(count))));
    }
    if (percent >= DOWNLOADS_DONE_PERCENT) m_done = m_total;

    const double least = ScanRequestPlan{m_total, m_first_scan, m_budget}.least_seconds();
    if (percent >= 100) {
        m_left = 0.0;
    } else if (percent >= LEAST_PERCENT_FOR_PACE && elapsed_seconds >= LEAST_SECONDS_FOR_PACE) {
        // 30 seconds at 25 percent imply 120 in all, so 90 are left; if the budget floor is 180,
        // 150 are left.
        const double paced_total = elapsed_seconds * 100.0 / static_cast<double>(percent);
        m_left = std::max(0.0, std::max(paced_total, least) - elapsed_seconds);
    } else if (least > 0.0) {
        m_left = std::max(0.0, least - elapsed_seconds);
    } else {
        m_left.reset();
    }
}

std::string ScanEstimate::line() const {
    const std::string left = time_left_text(m_left);
    if (m_total == 0) return left.empty() ? "Estimating time left\u2026" : left;
    std::string line = format_thousands(static_cast<std::int64_t>(m_done)) + " of " +
                       format_thousands(static_cast<std::int64_t>(m_total)) + (m_total == 1 ? " symbol" : " symbols");
    line += " \u2022 " + (left.empty() ? std::string("estimating time left\u2026") : left);
    return line;
}

}  // namespace corvane
