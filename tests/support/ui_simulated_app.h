// A test of the app pointed at a market simulator: its own data folder, the simulator's
// endpoints in the environment and an in-memory vault. Header only: the test areas that use it
// link the simulator library. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <memory>
#include <vector>

#include "corvane_pro/security/credentials.h"
#include "market_sim_server.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane::test {

class SimulatedAppTest : public ::testing::Test {
protected:
    // Starts the simulator and points the app's endpoints at it; call from SetUp.
    void start_simulator(const market_sim::MarketSimOptions& options) {
        sim = std::make_unique<market_sim::MarketSimServer>(options);
        sim->start();
        for (const auto& [name, value] : sim->endpoint_environment())
            environment.push_back(std::make_unique<ScopedEnv>(name, value));
    }

    void TearDown() override {
        // A finished worker (and with it the scanner's kept-alive connection) goes first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (sim) sim->stop();
    }

    TempDir dir;
    ScopedEnv xdg{"XDG_DATA_HOME", dir.path().string()};
    std::unique_ptr<market_sim::MarketSimServer> sim;
    std::vector<std::unique_ptr<ScopedEnv>> environment;
    std::shared_ptr<InMemoryVault> vault = std::make_shared<InMemoryVault>();
    CredentialStore store{vault};
};

}  // namespace corvane::test
