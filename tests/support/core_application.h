// Test helper: a QCoreApplication for the whole run of a core test executable, for code that
// needs one (the vault's QtKeychain jobs run on its event loop). Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace corvane::test {

// Register once per executable: ::testing::AddGlobalTestEnvironment(new CoreApplication).
class CoreApplication final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    int m_argc = 1;
    char m_name[16] = "corvane-test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_application;
};

}  // namespace corvane::test
