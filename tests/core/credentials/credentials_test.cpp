#include <gtest/gtest.h>

#include <memory>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/security/keychain_vault.h"
#include "support/in_memory_vault.h"

namespace corvane {
namespace {

class Credentials : public ::testing::Test {
protected:
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore store{vault};

    std::optional<std::string> entry() const { return vault->entry(SERVICE_NAME, ACCOUNT_NAME); }

    static std::string error_of(const std::function<void()>& call) {
        try {
            call();
        } catch (const CredentialStoreError& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST(ApiCredentials, CompleteWhenKeyAndSecretAreNonEmptyAfterTrimming) {
    const std::vector<std::pair<ApiCredentials, bool>> cases = {
        {{"key", "secret", ""}, true},  {{" key ", "\tsecret\n", ""}, true}, {{"key", "", "finnhub"}, false},
        {{"", "secret", ""}, false},    {{"   ", "secret", ""}, false},      {{"key", " \t ", ""}, false},
        {{"", "", "finnhub"}, false},   {{}, false},
    };
    for (const auto& [record, complete] : cases) {
        EXPECT_EQ(record.is_complete(), complete) << record.alpaca_key << "/" << record.alpaca_secret;
        EXPECT_EQ(record.has_alpaca(), complete);
    }
    EXPECT_EQ((ApiCredentials{" k ", "\ts\n", " f "}.normalized()), (ApiCredentials{"k", "s", "f"}));
}

TEST_F(Credentials, SavesTheTrimmedRecordAsCompactJsonAndLoadsItBack) {
    store.save({"  AKTEST123  ", "\tsecret value\n", " fin "});
    EXPECT_EQ(entry(), R"({"alpaca_key": "AKTEST123", "alpaca_secret": "secret value", "finnhub_key": "fin"})");
    EXPECT_EQ(store.load(), (ApiCredentials{"AKTEST123", "secret value", "fin"}));

    store.save({"key", "s\u00e9cret\"", ""});
    EXPECT_EQ(entry(), R"({"alpaca_key": "key", "alpaca_secret": "s\u00e9cret\"", "finnhub_key": ""})");
    EXPECT_EQ(store.load().alpaca_secret, "s\u00e9cret\"");
}

TEST_F(Credentials, IncompleteRecordIsRefusedAndTheEarlierEntryStays) {
    store.save({"old-key", "old-secret", ""});
    for (const ApiCredentials& incomplete : {ApiCredentials{"new-key", "", ""}, ApiCredentials{"", "x", "f"},
                                             ApiCredentials{"  ", "  ", "f"}}) {
        EXPECT_EQ(error_of([&] { store.save(incomplete); }), "Alpaca API key and secret are required.");
    }
    EXPECT_EQ(vault->writes(), 1);
    EXPECT_EQ(store.load(), (ApiCredentials{"old-key", "old-secret", ""}));
}

TEST_F(Credentials, LoadsWhatTheEntryHolds) {
    const std::vector<std::pair<std::string, ApiCredentials>> cases = {
        {"", {}},
        {R"({"alpaca_key": " k ", "alpaca_secret": "s"})", {"k", "s", ""}},
        {R"({"finnhub_key": "f"})", {"", "", "f"}},
        {R"({"alpaca_key": null, "alpaca_secret": "s", "finnhub_key": ""})", {"", "s", ""}},
        {R"({})", {}},
    };
    for (const auto& [secret, expected] : cases) {
        vault->put(SERVICE_NAME, ACCOUNT_NAME, secret);
        EXPECT_EQ(store.load(), expected) << secret;
    }
    vault->remove(SERVICE_NAME, ACCOUNT_NAME);
    EXPECT_EQ(store.load(), ApiCredentials{});
}

TEST_F(Credentials, AnEntryThatIsNotAJsonObjectCannotBeRead) {
    for (const char* secret : {"not-json", "[]", "\"text\"", "42", "{\"alpaca_key\": "}) {
        vault->put(SERVICE_NAME, ACCOUNT_NAME, secret);
        EXPECT_EQ(error_of([&] { store.load(); }), "Saved API credentials could not be read.") << secret;
    }
}

TEST_F(Credentials, ClearingTwiceSucceeds) {
    store.save({"k", "s", ""});
    store.clear();
    store.clear();
    EXPECT_FALSE(entry().has_value());
    EXPECT_EQ(store.load(), ApiCredentials{});
}

TEST_F(Credentials, VaultFaultsCarryTheVaultText) {
    vault->fail_reads("Cannot autolaunch D-Bus");
    EXPECT_EQ(error_of([&] { store.load(); }), "Secure credential storage is unavailable: Cannot autolaunch D-Bus");
    vault->fail_writes("Access denied");
    EXPECT_EQ(error_of([&] { store.save({"k", "s", ""}); }), "API credentials could not be saved securely: Access denied");
    vault->fail_removes("Locked");
    EXPECT_EQ(error_of([&] { store.clear(); }), "Saved API credentials could not be removed: Locked");
}

TEST(KeychainVault, RefusesAtOnceWithoutAnApplicationObject) {
    // No QCoreApplication exists in this executable: no event loop could ever run the job.
    CredentialStore store(std::make_shared<KeychainVault>());
    try {
        store.load();
        FAIL() << "expected an error";
    } catch (const CredentialStoreError& error) {
        EXPECT_STREQ(error.what(), "Secure credential storage is unavailable: The credential vault needs a running application.");
    }
}

}  // namespace
}  // namespace corvane
