/*
 * Checks how API keys are trimmed, stored, loaded and cleared, where they come from, and how vault
 * trouble is put into words. Most store tests use an in-memory vault that the test can read, fill
 * and make fail, so both sides of the store are visible: the JSON entry it writes and the record
 * it returns. A second group covers plain functions that turn failure texts and platforms into
 * advice for the user. The last test uses the real keychain vault without an application object,
 * so this executable must not create one.
 */
#include <gtest/gtest.h>

#include <memory>

#include "corvane_pro/security/credentials.h"
#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/security/vault_advice.h"
#include "support/in_memory_vault.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

class Credentials : public ::testing::Test {
protected:
    // Shared with the store and declared before it, so a test can look at or change the entry
    // behind the store's back.
    std::shared_ptr<test::InMemoryVault> vault = std::make_shared<test::InMemoryVault>();
    CredentialStore store{vault};

    // Reads the raw text under the store's own service and account names, bypassing the store's
    // parsing; empty when there is no entry.
    std::optional<std::string> entry() const { return vault->entry(SERVICE_NAME, ACCOUNT_NAME); }

    // Returns the message of a CredentialStoreError, or `no error`. Exceptions of other types pass
    // through and fail the test.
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
    // Blanks, tabs and line breaks count as empty. The Finnhub key never decides: it neither
    // completes a record nor is missed when absent.
    const std::vector<std::pair<ApiCredentials, bool>> cases = {
        {{"key", "secret", ""}, true},  {{" key ", "\tsecret\n", ""}, true}, {{"key", "", "finnhub"}, false},
        {{"", "secret", ""}, false},    {{"   ", "secret", ""}, false},      {{"key", " \t ", ""}, false},
        {{"", "", "finnhub"}, false},   {{}, false},
    };
    for (const auto& [record, complete] : cases) {
        EXPECT_EQ(record.is_complete(), complete) << record.alpaca_key << "/" << record.alpaca_secret;
        EXPECT_EQ(record.has_alpaca(), complete);
    }
    // normalized() trims the Finnhub key as well, although that key has no part in completeness.
    EXPECT_EQ((ApiCredentials{" k ", "\ts\n", " f "}.normalized()), (ApiCredentials{"k", "s", "f"}));
}

TEST_F(Credentials, SavesTheTrimmedRecordAsCompactJsonAndLoadsItBack) {
    store.save({"  AKTEST123  ", "\tsecret value\n", " fin "});
    // The text is fixed to the byte: key order, and one space after each colon and comma. The
    // blank inside `secret value` stays, since trimming affects just the ends.
    EXPECT_EQ(entry(), R"({"alpaca_key": "AKTEST123", "alpaca_secret": "secret value", "finnhub_key": "fin"})");
    EXPECT_EQ(store.load(), (ApiCredentials{"AKTEST123", "secret value", "fin"}));

    store.save({"key", "s\u00e9cret\"", ""});
    EXPECT_EQ(entry(), R"({"alpaca_key": "key", "alpaca_secret": "s\u00e9cret\"", "finnhub_key": ""})");
    EXPECT_EQ(store.load().alpaca_secret, "s\u00e9cret\"");
}

TEST_F(Credentials, IncompleteRecordIsRefusedAndTheEarlierEntryStays) {
    store.save({"old-key", "old-secret", ""});
    // Covers a missing secret, a missing key, and both blank; a Finnhub key alone does not make
    // the record worth saving.
    for (const ApiCredentials& incomplete : {ApiCredentials{"new-key", "", ""}, ApiCredentials{"", "x", "f"},
                                             ApiCredentials{"  ", "  ", "f"}}) {
        EXPECT_EQ(error_of([&] { store.save(incomplete); }), "Alpaca API key and secret are required.");
    }
    // The count stays at the one from the first save, so the check happens before the vault is
    // touched and not after a write.
    EXPECT_EQ(vault->writes(), 1);
    EXPECT_EQ(store.load(), (ApiCredentials{"old-key", "old-secret", ""}));
}

TEST_F(Credentials, LoadsWhatTheEntryHolds) {
    // Missing members and null both read as empty text, and an empty entry reads as no keys.
    // Loading accepts incomplete records that save() would refuse.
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
    // A missing entry is a normal state, before the first setup for example, and gives an empty
    // record instead of an error.
    vault->remove(SERVICE_NAME, ACCOUNT_NAME);
    EXPECT_EQ(store.load(), ApiCredentials{});
}

TEST_F(Credentials, AnEntryThatIsNotAJsonObjectCannotBeRead) {
    // Broken text and valid JSON that is no object get the same message, which quotes nothing of
    // the entry.
    for (const char* secret : {"not-json", "[]", "\"text\"", "42", "{\"alpaca_key\": "}) {
        vault->put(SERVICE_NAME, ACCOUNT_NAME, secret);
        EXPECT_EQ(error_of([&] { store.load(); }), "Saved API credentials could not be read.") << secret;
    }
}

TEST_F(Credentials, ClearingTwiceSucceeds) {
    store.save({"k", "s", ""});
    // The second call finds nothing to remove and must still succeed, so callers need not check
    // for an entry first.
    store.clear();
    store.clear();
    EXPECT_FALSE(entry().has_value());
    EXPECT_EQ(store.load(), ApiCredentials{});
}

TEST_F(Credentials, VaultFaultsCarryTheVaultText) {
    // The faults set here stay on and add up. Saving reaches its own write fault even though reads
    // fail as well, so each message comes from the operation that was asked for.
    vault->fail_reads("Cannot autolaunch D-Bus");
    EXPECT_EQ(error_of([&] { store.load(); }), "Secure credential storage is unavailable: Cannot autolaunch D-Bus");
    vault->fail_writes("Access denied");
    EXPECT_EQ(error_of([&] { store.save({"k", "s", ""}); }), "API credentials could not be saved securely: Access denied");
    vault->fail_removes("Locked");
    EXPECT_EQ(error_of([&] { store.clear(); }), "Saved API credentials could not be removed: Locked");
}

TEST_F(Credentials, SessionKeysServeLoadWithoutTheVaultUntilASaveOrClear) {
    store.save({"PKVAULT", "vault-secret", ""});
    // From here a load that went to the vault would throw, so a successful one has to be served
    // from memory.
    vault->fail_reads("Cannot autolaunch D-Bus", VaultProblem::Unavailable);
    store.use_for_session({" PKSESSION ", " session-secret ", ""});
    EXPECT_EQ(store.source(), CredentialSource::Session);
    EXPECT_EQ(store.load(), (ApiCredentials{"PKSESSION", "session-secret", ""}));
    // One write is the save at the top of the test; taking keys for the session added none.
    EXPECT_EQ(vault->writes(), 1) << "session keys are never written";
    // An incomplete pair is refused before anything changes, which the next line confirms: the
    // earlier session key is still served.
    EXPECT_EQ(error_of([&] { store.use_for_session({"PKONLY", " ", ""}); }), "Alpaca API key and secret are required.");
    EXPECT_EQ(store.load().alpaca_key, "PKSESSION");

    // A save that fails keeps the session keys in use; one that succeeds puts the vault back.
    vault->fail_reads(std::nullopt);
    vault->fail_writes("The collection is locked", VaultProblem::Locked);
    EXPECT_NE(error_of([&] { store.save({"PKNEW", "new-secret", ""}); }), "no error");
    EXPECT_EQ(store.source(), CredentialSource::Session);
    vault->fail_writes(std::nullopt);
    // After this success the vault is the source again. Were the session keys kept, load() would
    // go on returning PKSESSION in place of the newly saved pair.
    store.save({"PKNEW", "new-secret", ""});
    EXPECT_EQ(store.source(), CredentialSource::Vault);
    EXPECT_EQ(store.load(), (ApiCredentials{"PKNEW", "new-secret", ""}));

    // The same mechanism carries keys from the environment; the second argument just changes what
    // source() reports.
    store.use_for_session({"PKENV", "env-secret", ""}, CredentialSource::Environment);
    EXPECT_EQ(store.source(), CredentialSource::Environment);
    // Clears both places at once: the keys held in memory are dropped and the vault entry is
    // removed, so the load below finds nothing.
    store.clear();
    EXPECT_EQ(store.source(), CredentialSource::Vault);
    EXPECT_EQ(store.load(), ApiCredentials{});
}

TEST_F(Credentials, VaultFailuresSayWhatKindOfTroubleTheVaultReported) {
    // The vault names the kind of trouble, and the store has to pass it on with the error, as the
    // advice shown to the user is chosen by it.
    vault->fail_writes("Object does not exist at path", VaultProblem::Locked);
    try {
        store.save({"k", "s", ""});
        // Reached when save() did not throw. Without it a silent success would skip the catch
        // block and the test would pass.
        FAIL() << "expected an error";
    } catch (const CredentialStoreError& error) {
        EXPECT_EQ(error.vault_problem(), VaultProblem::Locked);
    }
    // put() places the entry directly, so it works while the write fault is still on.
    vault->put(SERVICE_NAME, ACCOUNT_NAME, "not-json");
    try {
        store.load();
        FAIL() << "expected an error";
    } catch (const CredentialStoreError& error) {
        EXPECT_EQ(error.vault_problem(), std::nullopt) << "the vault answered; its entry was the trouble";
    }
}

TEST(EnvironmentKeys, BothAlpacaVariablesAreNeeded) {
    struct Case {
        // No value means that the variable is unset, which differs from one set to blanks; the
        // result is the same empty one.
        std::optional<std::string> key, secret;
        std::optional<ApiCredentials> expected;
    };
    const std::vector<Case> cases = {
        {" PKENV ", "\tenv-secret ", ApiCredentials{"PKENV", "env-secret", ""}},
        {"PKENV", std::nullopt, std::nullopt},
        {std::nullopt, "env-secret", std::nullopt},
        {"PKENV", "   ", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        // Both variables are set or unset for one pass and put back at its end, so neither the
        // cases nor the real environment affect each other.
        test::ScopedEnv key(KEY_ID_VARIABLE, c.key);
        test::ScopedEnv secret(SECRET_KEY_VARIABLE, c.secret);
        EXPECT_EQ(credentials_from_environment(), c.expected) << c.key.value_or("<unset>") << "/" << c.secret.value_or("<unset>");
    }
}

TEST(VaultTexts, TheVaultsOwnFailureTextsAreReadAsPlainTrouble) {
    // Texts the Secret Service and QtKeychain give on Linux.
    const std::vector<std::pair<std::string, VaultProblem>> cases = {
        {"The name org.freedesktop.secrets was not provided by any .service files", VaultProblem::Unavailable},
        {"Cannot autolaunch D-Bus without X11 $DISPLAY", VaultProblem::Unavailable},
        {"Failed to execute child process \u201cdbus-launch\u201d (No such file or directory)", VaultProblem::Unavailable},
        {"Could not connect: No such file or directory", VaultProblem::Unavailable},
        {"The credential vault did not answer within 20 seconds.", VaultProblem::Unavailable},
        {"Object does not exist at path \u201c/org/freedesktop/secrets/collection/login\u201d", VaultProblem::Locked},
        {"Cannot create an item in a locked collection", VaultProblem::Locked},
        {"Prompt dismissed", VaultProblem::Locked},
        {"Unknown error", VaultProblem::Other},
    };
    // Sorting goes by the text alone. A missing bus, program or socket and a timeout count as
    // unavailable, a missing login collection or a dismissed prompt as locked, and unknown wording
    // falls to Other.
    for (const auto& [text, problem] : cases) EXPECT_EQ(vault_problem_of(text), problem) << text;
}

TEST(VaultTexts, EachPlatformNamesItsOwnVault) {
    EXPECT_EQ(credential_vault_name(VaultPlatform::Windows), "Windows Credential Manager");
    EXPECT_EQ(credential_vault_name(VaultPlatform::MacOS), "the macOS Keychain");
    EXPECT_EQ(credential_vault_name(VaultPlatform::Desktop), "the desktop keyring (Secret Service)");
    // Without an argument the platform the code runs on is used, so this line holds on Linux alone
    // while the three above hold anywhere.
    EXPECT_EQ(credential_vault_name(), "the desktop keyring (Secret Service)") << "this suite runs on Linux";
}

TEST(VaultTexts, TheRefusalSaysWhatIsWrongWhatToDoAndOffersTheSession) {
    struct Case {
        std::optional<VaultProblem> problem;
        VaultPlatform platform;
        std::string title, wrong, todo;
    };
    // An absent problem is handled like Other: it gets the general title, as when the failure did
    // not come from the vault itself.
    const std::vector<Case> cases = {
        {VaultProblem::Unavailable, VaultPlatform::Desktop, "No desktop keyring available",
         "could not reach a desktop keyring (the Secret Service)", "start your desktop keyring, for example GNOME Keyring or KWallet"},
        {VaultProblem::Locked, VaultPlatform::Desktop, "Desktop keyring is locked", "Your desktop keyring is locked",
         "unlock the keyring, for example GNOME Keyring or KWallet"},
        {VaultProblem::Other, VaultPlatform::Desktop, "API keys not saved", "in the desktop keyring (Secret Service)",
         "is running and unlocked"},
        {std::nullopt, VaultPlatform::Windows, "API keys not saved", "in Windows Credential Manager", "signed in to Windows"},
        {VaultProblem::Locked, VaultPlatform::MacOS, "Keychain is locked", "Your macOS Keychain is locked",
         "unlock your login keychain in Keychain Access"},
    };
    // Offered for all problems and platforms, since keys held in memory need no vault.
    const std::string session =
        "Or choose Use for This Session Only: the keys stay in memory until Corvane Pro closes and are never written to disk.";
    for (const auto& c : cases) {
        const VaultTrouble trouble = vault_trouble(c.problem, "API credentials could not be saved securely: boom", c.platform);
        EXPECT_EQ(trouble.title, c.title);
        EXPECT_NE(trouble.text.find(c.wrong), std::string::npos) << trouble.text;
        EXPECT_NE(trouble.text.find(c.todo), std::string::npos) << trouble.text;
        EXPECT_NE(trouble.text.find(session), std::string::npos) << trouble.text;
        // The original message comes last, after a blank line, so the advice is read first and the
        // technical text is still there to pass on.
        EXPECT_TRUE(trouble.text.ends_with("\n\nDetails: API credentials could not be saved securely: boom")) << trouble.text;
        // Advice for one platform must not name another; the Windows case is left out because
        // there the word belongs in the text.
        if (c.platform != VaultPlatform::Windows) {
            EXPECT_EQ(trouble.text.find("Windows"), std::string::npos) << trouble.text;
        }
    }
}

TEST(KeychainVault, RefusesAtOnceWithoutAnApplicationObject) {
    // No QCoreApplication exists in this executable: no event loop could ever run the job.
    CredentialStore store(std::make_shared<KeychainVault>());
    try {
        // Has to throw without delay: waiting for a job that no event loop runs would hang the
        // test.
        store.load();
        FAIL() << "expected an error";
    } catch (const CredentialStoreError& error) {
        // The store's own sentence comes first and the vault's reason after the colon, the same
        // form as with the in-memory vault's read fault.
        EXPECT_STREQ(error.what(), "Secure credential storage is unavailable: The credential vault needs a running application.");
    }
}

}  // namespace
}  // namespace corvane
