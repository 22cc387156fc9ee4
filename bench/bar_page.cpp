// Reading one full page of daily bars (10,000 bars: 50 symbols of 200 sessions, about 1 MB,
// the largest page the history synchronisation asks for): through a JSON document and then
// converted, against the streamed reading straight into bars.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>

#include "corvane_pro/services/daily_bar_page.h"

namespace {

using namespace corvane;

std::string page_body() {
    std::string body = R"({"bars":{)";
    for (int s = 0; s < 50; ++s) {
        if (s > 0) body += ',';
        body += fmt::format(R"("SYM{:02d}":[)", s);
        for (int d = 0; d < 200; ++d) {
            if (d > 0) body += ',';
            const double price = 20.0 + s + d * 0.0137;
            body += fmt::format(
                R"({{"c":{:.4f},"h":{:.4f},"l":{:.4f},"n":{},"o":{:.4f},"t":"2025-{:02d}-{:02d}T04:00:00Z","v":{},"vw":{:.6f}}})",
                price, price + 0.41, price - 0.37, 1200 + d * 7, price - 0.05, 1 + d / 28 % 12, 1 + d % 28,
                250000 + d * 131, price + 0.013);
        }
        body += ']';
    }
    body += R"(},"next_page_token":"U1lNNDl8MjAyNS0xMi0zMVQwNDowMDowMFo="})";
    return body;
}

void BM_BarPageThroughDocument(benchmark::State& state) {
    const std::string body = page_body();
    for (auto _ : state) {
        BarPage page = bar_page_from_json(parse_json(body));
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_BarPageThroughDocument)->Unit(benchmark::kMillisecond);

void BM_BarPageStreamed(benchmark::State& state) {
    const std::string body = page_body();
    for (auto _ : state) {
        BarPage page = parse_bar_page(body);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_BarPageStreamed)->Unit(benchmark::kMillisecond);

}  // namespace
