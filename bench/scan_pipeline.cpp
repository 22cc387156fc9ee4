// A live scan end to end, as a user runs it: corvane-cli scan of "All US Listed" as a child
// process against the simulated market of 2,000 and 8,000 symbols, first with an empty bar
// cache, then as the catch-up of the next session. Reported per scan: wall time, requests,
// time spent waiting in the request pacing, the child's peak RSS, and the time a plain client
// needs to fetch exactly the same requests one at a time from a fresh simulator in the same
// run (the overhead is the scan's wall time without pacing waits against that baseline).
// The second argument is the number of tickers the simulated service refuses (-1: its
// default of two); each refused ticker costs a halving of its snapshot and bar batches on
// every scan. The third is the simulated network latency in milliseconds per request; the
// environment variable CORVANE_BENCH_LATENCY_MS, when set, replaces it in every case.
//
// The ratios: floor_ratio is the wall time against the pacing floor of the scan's request
// count (60.05 s for every 180 requests past the first 180; only first scans reach it), and
// goal_ratio is the catch-up's wall time against its goal of 6 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/utils/http_client.h"
#include "market_sim_server.h"

extern char** environ;

namespace {

using namespace corvane;
using namespace corvane::market_sim;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ScanFigures {
    double wall_seconds = 0.0;
    double pacing_seconds = 0.0;
    double peak_rss_mb = 0.0;
    double plain_seconds = 0.0;
    std::size_t requests = 0;
};

// The session the scans run against: the latest weekday in New York, as the simulator picks
// it by default, so the CLI's own clock and the simulated bars agree.
Day current_session() { return latest_weekday_on_or_before(new_york_date(std::chrono::system_clock::now())); }

struct Market {
    int symbols = 0;
    int refused = -1;
    int latency_ms = 0;
};

constexpr double PACING_WINDOW_SECONDS = 60.05;
constexpr double PACED_REQUESTS = 180.0;
constexpr double CATCH_UP_GOAL_SECONDS = 6.0;

int latency_of(int argument) {
    const char* text = std::getenv("CORVANE_BENCH_LATENCY_MS");
    if (text == nullptr || *text == '\0') return argument;
    return std::max(0, std::atoi(text));
}

std::unique_ptr<MarketSimServer> simulator(Market market, Day session) {
    MarketSimOptions options;
    options.symbols = market.symbols;
    if (market.refused >= 0) options.rejected = market.refused;
    options.faults.latency_ms = market.latency_ms;
    options.date = session;
    auto server = std::make_unique<MarketSimServer>(options);
    server->start();
    return server;
}

std::vector<std::string> child_environment(const MarketSimServer& sim, const fs::path& home) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
    environment.push_back("XDG_DATA_HOME=" + (home / "xdg").string());
    environment.push_back("APCA_API_KEY_ID=PKBENCH");
    environment.push_back("APCA_API_SECRET_KEY=bench-secret");
    for (const auto& [name, value] : sim.endpoint_environment()) environment.push_back(name + "=" + value);
    return environment;
}

// Runs corvane-cli scan to completion; its wall time and peak RSS.
void run_cli(const MarketSimServer& sim, const fs::path& home, ScanFigures& figures) {
    std::vector<std::string> arguments = {CORVANE_CLI_PATH, "scan",  "--market",
                                          "All US Listed",  "--out", (home / "payload.json").string()};
    std::vector<std::string> environment = child_environment(sim, home);
    std::vector<char*> argv, envp;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string progress = (home / "progress.txt").string();
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, progress.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto started = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("corvane-cli could not be started");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    figures.wall_seconds = std::chrono::duration<double>(Clock::now() - started).count();
    figures.peak_rss_mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("corvane-cli scan failed; see " + progress);
}

// The pacing waits logged since the log file had `offset` bytes.
double pacing_wait(const fs::path& log, std::uintmax_t offset) {
    static const std::regex WAIT("pacing active; waiting ([0-9.]+) seconds");
    std::ifstream file(log);
    file.seekg(static_cast<std::streamoff>(offset));
    double total = 0.0;
    std::smatch match;
    for (std::string line; std::getline(file, line);)
        if (std::regex_search(line, match, WAIT)) total += std::stod(match[1].str());
    return total;
}

// The same requests, one at a time on one connection, from a simulator that has served nothing.
double plain_fetch(const std::vector<SimRequest>& requests, Market market, Day session) {
    auto fresh = simulator(market, session);
    CurlHttpClient client;
    const HttpFields headers = {
        {"APCA-API-KEY-ID", "PKBENCH"}, {"APCA-API-SECRET-KEY", "bench-secret"}, {"Accept", "application/json"}};
    const auto started = Clock::now();
    for (const SimRequest& request : requests)
        benchmark::DoNotOptimize(
            client.get(HttpRequest{fresh->base_url() + request.path, request.query, headers, 30.0}));
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    fresh->stop();
    return seconds;
}

ScanFigures measured_scan(Market market, Day session, const fs::path& home) {
    auto sim = simulator(market, session);
    const fs::path log = home / "xdg" / "Corvane Pro" / "logs" / "corvane_pro.log";
    std::error_code error;
    const std::uintmax_t offset = fs::exists(log) ? fs::file_size(log, error) : 0;
    ScanFigures figures;
    run_cli(*sim, home, figures);
    const std::vector<SimRequest> requests = sim->requests();
    sim->stop();
    figures.requests = requests.size();
    figures.pacing_seconds = pacing_wait(log, offset);
    figures.plain_seconds = plain_fetch(requests, market, session);
    return figures;
}

// The least time the request pacing allows for that many requests: every 180 past the first
// 180 wait for the window to move on.
double pacing_floor(std::size_t requests) {
    if (requests <= 1) return 0.0;
    return PACING_WINDOW_SECONDS * std::floor(static_cast<double>(requests - 1) / PACED_REQUESTS);
}

void report(benchmark::State& state, const std::string& prefix, const ScanFigures& figures) {
    state.counters[prefix + "wall_s"] = figures.wall_seconds;
    const double floor = pacing_floor(figures.requests);
    state.counters[prefix + "floor_s"] = floor;
    if (floor > 0.0) state.counters[prefix + "floor_ratio"] = figures.wall_seconds / floor;
    state.counters[prefix + "requests"] = static_cast<double>(figures.requests);
    state.counters[prefix + "pacing_s"] = figures.pacing_seconds;
    state.counters[prefix + "peak_rss_MB"] = figures.peak_rss_mb;
    state.counters[prefix + "plain_s"] = figures.plain_seconds;
    state.counters[prefix + "overhead_pct"] =
        ((figures.wall_seconds - figures.pacing_seconds) / figures.plain_seconds - 1.0) * 100.0;
}

void BM_ScanThroughCli(benchmark::State& state) {
    const Market market{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        latency_of(static_cast<int>(state.range(2)))};
    state.counters["latency_ms"] = market.latency_ms;
    const Day session = current_session();
    for (auto _ : state) {
        const fs::path home = fs::temp_directory_path() / ("corvane-bench-scan-" + std::to_string(market.symbols));
        fs::remove_all(home);
        fs::create_directories(home);
        const ScanFigures first = measured_scan(market, session, home);
        const ScanFigures catch_up = measured_scan(market, next_trading_day(session), home);
        report(state, "first_", first);
        report(state, "catchup_", catch_up);
        state.counters["catchup_goal_ratio"] = catch_up.wall_seconds / CATCH_UP_GOAL_SECONDS;
        fs::remove_all(home);
    }
}

BENCHMARK(BM_ScanThroughCli)
    ->ArgNames({"symbols", "refused", "latency_ms"})
    ->Args({2000, -1, 0})
    ->Args({8000, -1, 0})
    ->Args({8000, 20, 0})
    ->Args({8000, -1, 40})
    ->Args({8000, -1, 100})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
