// The user's API keys: the value record and the store that keeps them in the one vault entry
// (service "Corvane Pro", account "market-data-api-credentials"), never in a file. The record
// is a plain value (any thread); the store is called on the GUI thread, and a `loader` it hands
// out may run on any thread (a slow vault is read off the GUI thread). Apart from keys kept
// in memory for this process only (no usable vault, or keys from the environment), every call
// goes to the vault.
#pragma once

#include <functional>
#include <memory>
#include <optional>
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

// The only error CredentialStore raises; the message is the text shown to the user. A vault
// failure also says what kind of trouble the vault reported.
class CredentialStoreError final : public std::runtime_error {
public:
    explicit CredentialStoreError(const std::string& message, std::optional<VaultProblem> problem = std::nullopt)
        : std::runtime_error(message), m_problem(problem) {}
    // Empty when the vault was not the cause (an unreadable entry, an incomplete record).
    std::optional<VaultProblem> vault_problem() const { return m_problem; }

private:
    std::optional<VaultProblem> m_problem;
};

// Where the keys that `load` returns come from.
enum class CredentialSource {
    Vault,        // the operating system's vault
    Session,      // tested in the setup dialog and kept in memory: the vault could not take them
    Environment,  // APCA_API_KEY_ID and APCA_API_SECRET_KEY, Alpaca's own convention
};

class CredentialStore final {
public:
    // The operating system's vault.
    CredentialStore();
    explicit CredentialStore(std::shared_ptr<SecretVault> vault);

    // The session keys when there are any (the vault is not asked); otherwise the saved
    // record, normalised: the empty record when there is no entry or its secret is empty, and
    // empty text for a field missing from the entry.
    ApiCredentials load() const;
    // What `load` answers now, as a call that may run later on another thread (it shares the
    // vault, not the store): the session keys as they are now, or a read of the vault entry.
    std::function<ApiCredentials()> loader() const;
    // Normalises and writes the entry, replacing any earlier one; then the vault's keys are
    // the ones in use again. An incomplete record is refused ("Alpaca API key and secret are
    // required.") and nothing is written or changed.
    void save(const ApiCredentials& credentials);
    // Deletes the entry (a missing entry is not an error) and forgets any session keys.
    void clear();

    // Keeps complete keys in memory for the rest of the process, never on disk: `load`
    // returns them until a successful `save` or `clear`. Incomplete keys are refused as in
    // `save`.
    void use_for_session(const ApiCredentials& credentials, CredentialSource source = CredentialSource::Session);
    CredentialSource source() const { return m_session ? m_session_source : CredentialSource::Vault; }

    SecretVault& vault() const { return *m_vault; }

private:
    std::shared_ptr<SecretVault> m_vault;
    std::optional<ApiCredentials> m_session;
    CredentialSource m_session_source = CredentialSource::Session;
};

inline constexpr const char* KEY_ID_VARIABLE = "APCA_API_KEY_ID";
inline constexpr const char* SECRET_KEY_VARIABLE = "APCA_API_SECRET_KEY";

// The pair in APCA_API_KEY_ID and APCA_API_SECRET_KEY, trimmed, when both hold more than
// white space; nothing otherwise.
std::optional<ApiCredentials> credentials_from_environment();

// The entry's secret: compact JSON with ", " and ": " and every non-ASCII character escaped.
std::string credentials_secret_text(const ApiCredentials& credentials);

}  // namespace corvane
