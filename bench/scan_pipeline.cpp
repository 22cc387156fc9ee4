// A live scan end to end, as a user runs it: corvane-cli scan of "All US Listed" as a child
// process against the simulated market of 2,000 and 8,000 symbols, first with an empty bar
// cache, then as the catch-up of the next session. Arguments: the symbols; the tickers the
// simulated service refuses (-1: its default of two; each costs a halving of its snapshot
// and bar batches on every scan); the simulated network latency in milliseconds per request
// (the environment variable CORVANE_BENCH_LATENCY_MS, when set, replaces it in every case);
// and the plan the service announces (0: none, which the scanner paces as the free plan's
// 180 requests a minute; 2: the paid plan's 10,000, paced at 9,000). Every run works in a
// temporary folder of its own, so runs at once do not collide.
//
// Reported per scan (first_, catchup_):
//   wall_s        the scan's wall time, start of the process to its exit
//   requests      requests the simulator served
//   pacing_s      time the scan logged as waiting in its request pacing
//   floor_s       the pacing floor: 60.05 s for every budget's worth of requests past the
//                 first budget (180 requests, or 9,000 on the paid plan)
//   network_s     the network time: exactly the same requests fetched by plain clients
//                 (no parsing, no storing) from a fresh simulator, as many at once as the
//                 scanner sends on that plan
//   bound_s       the larger of floor_s and network_s: the least time a scan of these requests
//                 can take (the plain fetch keeps no order between them, which a scan must)
//   overhead_pct  (wall_s / bound_s - 1) x 100: the scan's own cost above that bound (start-up,
//                 parsing, the bar store, scoring, writing the payload)
//   floor_ratio   wall_s / floor_s, when the floor is above zero
//   peak_rss_MB   the child's peak resident memory
// and catchup_goal_ratio, the catch-up's wall time against its goal of 3 s.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "corvane_pro/services/live_scan.h"
#include "corvane_pro/services/request_pacer.h"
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
    double network_seconds = 0.0;
    std::size_t requests = 0;
};

// The session the catch-up runs against: the latest weekday in New York, as the simulator picks
// it by default, so the CLI's own clock and the simulated bars agree. The first scan runs
// against the weekday before it: a later session would be in the future of the CLI's clock,
// and its bars refused.
Day current_session() { return latest_weekday_on_or_before(new_york_date(std::chrono::system_clock::now())); }
Day session_before(Day session) { return latest_weekday_on_or_before(session - std::chrono::days{1}); }

struct Market {
    int symbols = 0;
    int refused = -1;
    int latency_ms = 0;
    Plan plan = Plan::Unmetered;
};

constexpr double PACING_WINDOW_SECONDS = 60.05;
constexpr double CATCH_UP_GOAL_SECONDS = 3.0;

Plan plan_of(long long argument) { return argument == 2 ? Plan::Paid : argument == 1 ? Plan::Free : Plan::Unmetered; }

// Requests a minute the scanner allows itself on the plan: what its pacing makes of the limit.
int paced_requests(Plan plan) {
    const int announced = plan_request_limit(plan);
    return announced == 0 ? RequestPacer::DEFAULT_BUDGET : paced_budget(announced);
}

// Requests the scanner has under way at once on the plan.
std::size_t scan_lanes(Plan plan) { return AlpacaLiveScanner::requests_in_flight_for(paced_requests(plan)); }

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
    options.plan = market.plan;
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

// The same requests from a simulator that has served nothing, fetched by `lanes` plain clients
// at once (each keeps its connection), unmetered so that the plain fetch is never refused.
double network_fetch(const std::vector<SimRequest>& requests, Market market, Day session, std::size_t lanes) {
    market.plan = Plan::Unmetered;
    auto fresh = simulator(market, session);
    const HttpFields headers = {
        {"APCA-API-KEY-ID", "PKBENCH"}, {"APCA-API-SECRET-KEY", "bench-secret"}, {"Accept", "application/json"}};
    std::atomic<std::size_t> next{0};
    const auto started = Clock::now();
    std::vector<std::thread> clients;
    for (std::size_t lane = 0; lane < lanes; ++lane)
        clients.emplace_back([&] {
            CurlHttpClient client;
            for (std::size_t index = next++; index < requests.size(); index = next++)
                benchmark::DoNotOptimize(client.get(
                    HttpRequest{fresh->base_url() + requests[index].path, requests[index].query, headers, 30.0}));
        });
    for (std::thread& client : clients) client.join();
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
    figures.network_seconds = network_fetch(requests, market, session, scan_lanes(market.plan));
    return figures;
}

// The least time the request pacing allows for that many requests: every budget's worth past
// the first budget waits for the window to move on.
double pacing_floor(std::size_t requests, Plan plan) {
    if (requests <= 1) return 0.0;
    return PACING_WINDOW_SECONDS * std::floor(static_cast<double>(requests - 1) / paced_requests(plan));
}

void report(benchmark::State& state, const std::string& prefix, const ScanFigures& figures, Plan plan) {
    state.counters[prefix + "wall_s"] = figures.wall_seconds;
    const double floor = pacing_floor(figures.requests, plan);
    state.counters[prefix + "floor_s"] = floor;
    if (floor > 0.0) state.counters[prefix + "floor_ratio"] = figures.wall_seconds / floor;
    state.counters[prefix + "requests"] = static_cast<double>(figures.requests);
    state.counters[prefix + "pacing_s"] = figures.pacing_seconds;
    state.counters[prefix + "peak_rss_MB"] = figures.peak_rss_mb;
    state.counters[prefix + "network_s"] = figures.network_seconds;
    const double bound = std::max(floor, figures.network_seconds);
    state.counters[prefix + "bound_s"] = bound;
    if (bound > 0.0) state.counters[prefix + "overhead_pct"] = (figures.wall_seconds / bound - 1.0) * 100.0;
}

// A folder of this run's own under the temporary folder.
fs::path unique_home(int symbols) {
    std::string pattern =
        (fs::temp_directory_path() / ("corvane-bench-scan-" + std::to_string(symbols) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    return pattern;
}

void BM_ScanThroughCli(benchmark::State& state) {
    const Market market{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                        latency_of(static_cast<int>(state.range(2))), plan_of(state.range(3))};
    state.counters["latency_ms"] = market.latency_ms;
    const Day session = current_session();
    for (auto _ : state) {
        const fs::path home = unique_home(market.symbols);
        const ScanFigures first = measured_scan(market, session_before(session), home);
        const ScanFigures catch_up = measured_scan(market, session, home);
        report(state, "first_", first, market.plan);
        report(state, "catchup_", catch_up, market.plan);
        state.counters["catchup_goal_ratio"] = catch_up.wall_seconds / CATCH_UP_GOAL_SECONDS;
        fs::remove_all(home);
    }
}

BENCHMARK(BM_ScanThroughCli)
    ->ArgNames({"symbols", "refused", "latency_ms", "plan"})
    ->Args({2000, -1, 0, 0})
    ->Args({8000, -1, 0, 0})
    ->Args({8000, 20, 0, 0})
    ->Args({8000, -1, 40, 0})
    ->Args({8000, -1, 100, 0})
    ->Args({8000, -1, 100, 2})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace
