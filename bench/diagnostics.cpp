// Masking speed on a full-size log file (2,000,000 bytes, the rotation limit).
#include <benchmark/benchmark.h>

#include <string>

#include "corvane_pro/services/diagnostics.h"

namespace {

// Repeats three sample lines, two of which carry a credential, and times sanitize_diagnostic_text
// over the result. Whole lines are added until the requested size is reached, so the text can end
// slightly above it.
std::string log_text(std::size_t bytes) {
    const std::string lines[] = {
        "2026-01-05 09:30:12 | INFO | corvane_pro.live_scan | Snapshot batch 12 of 80 loaded\n",
        "2026-01-05 09:30:13 | WARNING | corvane_pro.live_scan | Retrying with APCA-API-KEY-ID: PKTESTKEY1234567890\n",
        "2026-01-05 09:30:14 | INFO | corvane_pro.window | api_key=s3cretValueThatMustNeverLeave; status=ok\n",
    };
    std::string text;
    for (std::size_t i = 0; text.size() < bytes; ++i) text += lines[i % 3];
    return text;
}

void BM_SanitizeLog(benchmark::State& state) {
    const std::string text = log_text(2'000'000);
    // The first two values occur in the sample lines. The third matches nothing, so a search
    // without hits is measured too.
    const std::vector<std::string> values = {"PKTESTKEY1234567890", "s3cretValueThatMustNeverLeave", "fh-key-0001"};
    for (auto _ : state) benchmark::DoNotOptimize(corvane::sanitize_diagnostic_text(text, values));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

BENCHMARK(BM_SanitizeLog)->Unit(benchmark::kMillisecond);

}  // namespace
