// The operating system's credential vault through QtKeychain (Secret Service on Linux,
// Credential Manager on Windows, Keychain on macOS), with a time limit on every call.
//
// QtKeychain jobs are asynchronous and its job queue belongs to the first thread that uses
// it, so every job of the process runs on one long-lived vault thread with its own event
// loop. A call posts its job there and blocks its own thread until the answer or the time
// limit, whichever comes first: the GUI thread never runs a nested event loop, and a vault
// that never answers costs one time limit, not a hang. Callable from any thread.
#pragma once

#include <chrono>
#include <string>

#include "corvane_pro/security/secret_vault.h"

namespace corvane {

inline constexpr std::chrono::milliseconds VAULT_TIME_LIMIT{20000};

// What a failure text of the platform's vault means for the user. QtKeychain reports almost
// every Secret Service failure as one "other" error, so the text is all there is to go on.
VaultProblem vault_problem_of(const std::string& vault_text);

class KeychainVault final : public SecretVault {
public:
    explicit KeychainVault(std::chrono::milliseconds time_limit = VAULT_TIME_LIMIT);

    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& secret) override;
    void remove(const std::string& service, const std::string& account) override;

private:
    std::chrono::milliseconds m_time_limit;
};

}  // namespace corvane
