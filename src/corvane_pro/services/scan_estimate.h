// The line under a running scan's progress: how many symbols the current step has covered of
// its total, and the time left. The total is learnt from the scan's own progress texts ("… for
// 2,000 symbols…", then "… 12/27…" for each batch); the time left is the larger of what the
// pace so far implies and what the request budget allows at best. Pure values; any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace corvane {

// Requests a scan of `symbols` needs (snapshot batches, then bar batches: two pages a batch on
// a first download, one on a catch-up) and the least time the per-minute budget lets them take.
struct ScanRequestPlan {
    std::size_t symbols = 0;
    bool first_scan = false;
    int budget_per_minute = 180;

    std::size_t requests() const;
    double least_seconds() const;
    bool operator==(const ScanRequestPlan&) const = default;
};

// "about 3 min left", "less than a minute left"; empty while there is nothing to go on.
std::string time_left_text(std::optional<double> seconds);

class ScanEstimate final {
public:
    explicit ScanEstimate(bool first_scan = false, int budget_per_minute = 180);

    // Takes one progress report and the seconds since the scan started.
    void update(int percent, const std::string& text, double elapsed_seconds);

    std::size_t total() const { return m_total; }
    std::size_t done() const { return m_done; }
    // Seconds left, or nothing before the scan has gone far enough to tell.
    std::optional<double> seconds_left() const { return m_left; }
    // "1,200 of 2,000 symbols · about 2 min left"; "Estimating time left…" before the total is
    // known.
    std::string line() const;

private:
    bool m_first_scan;
    int m_budget;
    std::size_t m_total = 0;
    std::size_t m_done = 0;
    std::optional<double> m_left;
};

}  // namespace corvane
