// The operating system's credential vault behind a small interface: read, write and delete
// one secret text by service and account name. KeychainVault is the real one; tests use an
// in-memory one. Which threads may call an implementation is stated by that implementation.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace corvane {

// Why a vault call failed, as far as the platform's answer tells: no vault to talk to (no
// Secret Service, no session bus, no answer in time), a locked keyring, or anything else.
enum class VaultProblem { Unavailable, Locked, Other };

// The vault could not do what was asked; the message is the vault's own text.
class VaultError final : public std::runtime_error {
public:
    explicit VaultError(const std::string& message, VaultProblem problem = VaultProblem::Other)
        : std::runtime_error(message), m_problem(problem) {}
    VaultProblem problem() const { return m_problem; }

private:
    VaultProblem m_problem;
};

class SecretVault {
public:
    virtual ~SecretVault() = default;

    // The stored secret, or nothing when there is no entry. A locked keyring answers the same
    // way as a missing entry.
    virtual std::optional<std::string> read(const std::string& service, const std::string& account) = 0;
    // Creates or replaces the entry.
    virtual void write(const std::string& service, const std::string& account, const std::string& secret) = 0;
    // Deleting an entry that does not exist is not an error.
    virtual void remove(const std::string& service, const std::string& account) = 0;
};

}  // namespace corvane
