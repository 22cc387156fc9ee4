// corvane-market-sim: runs the simulated market until interrupted (SIGINT or SIGTERM).
#include <csignal>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "market_sim_server.h"

int main(int argc, char** argv) {
    using namespace corvane::market_sim;
    ParsedCommandLine parsed;
    try {
        parsed = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::cerr << "corvane-market-sim: " << error.what() << "\n\n" << usage_text();
        // Status 2 marks an unusable command line; a failure while starting or running ends with
        // 1.
        return 2;
    }
    if (parsed.help) {
        std::cout << usage_text();
        return 0;
    }

    // Block the stop signals before any server thread exists, so only sigwait receives them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // New threads inherit the mask of the thread that creates them, so this must come before the
    // server is built.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    try {
        MarketSimServer server(parsed.options);
        server.start();
        const MarketModel& model = server.model();
        if (!parsed.options.port_file.empty()) {
            // Written after start(), when the port is asked of the running server. The temporary
            // stream closes at the end of the statement, so the file is complete before the line
            // below appears.
            std::ofstream(parsed.options.port_file) << server.port() << "\n";
        }
        // std::endl flushes, so a program reading this through a pipe sees it before sigwait
        // blocks.
        std::cout << "corvane-market-sim listening on " << server.base_url() << " (session "
                  << iso_date(model.session_date()) << ", " << model.universe().assets().size() << " symbols, seed "
                  << parsed.options.seed << ")" << std::endl;
        int received = 0;
        // Either signal leads to the same orderly stop.
        sigwait(&stop_signals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "corvane-market-sim: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
