/*
 * Moves API keys between the caller, one vault entry and an optional in-memory session copy, which
 * wins over the vault while it exists. Keys are trimmed on every way in and registered for masking
 * before they are handed on. Saving turns the record into one JSON text and loading parses it
 * back, so the three field names must match in both directions. Exceptions from vault calls become
 * CredentialStoreError, which keeps the kind of trouble.
 */
#include "corvane_pro/security/credentials.h"

#include <cstdlib>

#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/json_values.h"
#include "corvane_pro/utils/secret_mask.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

// Every value that becomes active is masked in whatever the program writes from then on.
const ApiCredentials& remembered(const ApiCredentials& credentials) {
    for (const std::string* value : {&credentials.alpaca_key, &credentials.alpaca_secret, &credentials.finnhub_key})
        register_secret(*value);
    return credentials;
}

// A JSON null counts as a missing field, so an entry holding only the Alpaca pair still loads.
std::string field(const Json& data, const char* key) {
    const auto found = data.find(key);
    if (found == data.end() || found->is_null()) return {};
    return json_text(*found);
}

// "{lead}{vault text}", keeping what kind of trouble the vault reported.
CredentialStoreError vault_failure(const std::string& lead, const std::exception& error) {
    // The pointer form of the cast gives null for any other exception type, which is then reported
    // as Other.
    const auto* vault_error = dynamic_cast<const VaultError*>(&error);
    return CredentialStoreError(lead + error.what(), vault_error ? vault_error->problem() : VaultProblem::Other);
}

// The saved record, normalised (see CredentialStore::load).
ApiCredentials read_saved(SecretVault& vault) {
    std::optional<std::string> secret;
    try {
        secret = vault.read(SERVICE_NAME, ACCOUNT_NAME);
    } catch (const std::exception& error) {
        throw vault_failure("Secure credential storage is unavailable: ", error);
    }
    if (!secret || secret->empty()) return {};
    Json data;
    try {
        data = parse_json(*secret);
    } catch (const std::exception&) {
        // The vault did answer here, so the error carries no VaultProblem.
        throw CredentialStoreError("Saved API credentials could not be read.");
    }
    // Valid JSON of another shape, such as a bare list, must stop here because field() looks
    // values up by key.
    if (!data.is_object()) throw CredentialStoreError("Saved API credentials could not be read.");
    return remembered(
        ApiCredentials{field(data, "alpaca_key"), field(data, "alpaca_secret"), field(data, "finnhub_key")}
            .normalized());
}

}  // namespace

ApiCredentials ApiCredentials::normalized() const {
    return {trim_whitespace(alpaca_key), trim_whitespace(alpaca_secret), trim_whitespace(finnhub_key)};
}

// Trims again because the fields are public and may hold raw input: a secret of two spaces counts
// as absent.
bool ApiCredentials::has_alpaca() const {
    return !trim_whitespace(alpaca_key).empty() && !trim_whitespace(alpaca_secret).empty();
}

std::string credentials_secret_text(const ApiCredentials& credentials) {
    Json data = Json::object();
    data["alpaca_key"] = credentials.alpaca_key;
    data["alpaca_secret"] = credentials.alpaca_secret;
    data["finnhub_key"] = credentials.finnhub_key;
    return dump_json(data, JsonFormat::one_line());
}

CredentialStore::CredentialStore() : m_vault(std::make_shared<KeychainVault>()) {}

CredentialStore::CredentialStore(std::shared_ptr<SecretVault> vault) : m_vault(std::move(vault)) {}

ApiCredentials CredentialStore::load() const { return loader()(); }

std::function<ApiCredentials()> CredentialStore::loader() const {
    // Both lambdas capture copies rather than `this`, so the store may change or be destroyed
    // before the call runs.
    if (m_session) return [session = *m_session] { return remembered(session); };
    return [vault = m_vault] { return read_saved(*vault); };
}

void CredentialStore::save(const ApiCredentials& credentials) {
    // Must stay a copy: remembered() returns a reference to its argument, here a temporary that
    // dies with this statement.
    const ApiCredentials normalized = remembered(credentials.normalized());
    if (!normalized.is_complete()) throw CredentialStoreError("Alpaca API key and secret are required.");
    try {
        m_vault->write(SERVICE_NAME, ACCOUNT_NAME, credentials_secret_text(normalized));
    } catch (const std::exception& error) {
        throw vault_failure("API credentials could not be saved securely: ", error);
    }
    // Reached only after the write succeeded; a failed one leaves the session keys in use.
    m_session.reset();
}

void CredentialStore::clear() {
    try {
        m_vault->remove(SERVICE_NAME, ACCOUNT_NAME);
    } catch (const std::exception& error) {
        throw vault_failure("Saved API credentials could not be removed: ", error);
    }
    m_session.reset();
}

void CredentialStore::use_for_session(const ApiCredentials& credentials, CredentialSource source) {
    const ApiCredentials normalized = remembered(credentials.normalized());
    if (!normalized.is_complete()) throw CredentialStoreError("Alpaca API key and secret are required.");
    m_session = normalized;
    // source() uses Vault to mean that no session keys are held, so Vault passed in is recorded as
    // Session.
    m_session_source = source == CredentialSource::Vault ? CredentialSource::Session : source;
}

std::optional<ApiCredentials> credentials_from_environment() {
    const char* key = std::getenv(KEY_ID_VARIABLE);
    const char* secret = std::getenv(SECRET_KEY_VARIABLE);
    // getenv gives null for an unset variable, from which a std::string must not be built.
    const ApiCredentials found = ApiCredentials{key ? key : "", secret ? secret : "", ""}.normalized();
    if (!found.is_complete()) return std::nullopt;
    return remembered(found);
}

}  // namespace corvane
