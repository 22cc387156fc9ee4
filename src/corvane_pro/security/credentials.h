// The user's API keys: the value record and the store that keeps them in the one vault entry
// (service "Corvane Pro", account "market-data-api-credentials"), never in a file. The record
// is a plain value (any thread); the store is called on the GUI thread and holds no state of
// its own, every call goes to the vault.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "corvane_pro/security/secret_vault.h"

namespace corvane {

inline constexpr const char* SERVICE_NAME = "Corvane Pro";
inline constexpr const char* ACCOUNT_NAME = "market-data-api-credentials";

struct ApiCredentials {
    std::string alpaca_key;
    std::string alpaca_secret;
    std::string finnhub_key;

    ApiCredentials normalized() const;  // each value trimmed of surrounding white space
    bool has_alpaca() const;            // key and secret non-empty after trimming
    bool is_complete() const { return has_alpaca(); }

    bool operator==(const ApiCredentials&) const = default;
};

// The only error CredentialStore raises; the message is the text shown to the user.
class CredentialStoreError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CredentialStore final {
public:
    // The operating system's vault.
    CredentialStore();
    explicit CredentialStore(std::shared_ptr<SecretVault> vault);

    // The saved record, normalised; the empty record when there is no entry or its secret is
    // empty. A field missing from the entry reads as empty text.
    ApiCredentials load() const;
    // Normalises and writes the entry, replacing any earlier one. An incomplete record is
    // refused ("Alpaca API key and secret are required.") and nothing is written.
    void save(const ApiCredentials& credentials) const;
    // Deletes the entry; a missing entry is not an error.
    void clear() const;

    SecretVault& vault() const { return *m_vault; }

private:
    std::shared_ptr<SecretVault> m_vault;
};

// The entry's secret: compact JSON with ", " and ": " and every non-ASCII character escaped.
std::string credentials_secret_text(const ApiCredentials& credentials);

}  // namespace corvane
