#include "corvane_pro/security/credentials.h"

#include "corvane_pro/security/keychain_vault.h"
#include "corvane_pro/utils/json_io.h"
#include "corvane_pro/utils/json_values.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

std::string field(const Json& data, const char* key) {
    const auto found = data.find(key);
    if (found == data.end() || found->is_null()) return {};
    return json_text(*found);
}

}  // namespace

ApiCredentials ApiCredentials::normalized() const {
    return {trim_whitespace(alpaca_key), trim_whitespace(alpaca_secret), trim_whitespace(finnhub_key)};
}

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

ApiCredentials CredentialStore::load() const {
    std::optional<std::string> secret;
    try {
        secret = m_vault->read(SERVICE_NAME, ACCOUNT_NAME);
    } catch (const std::exception& error) {
        throw CredentialStoreError(std::string("Secure credential storage is unavailable: ") + error.what());
    }
    if (!secret || secret->empty()) return {};
    Json data;
    try {
        data = parse_json(*secret);
    } catch (const std::exception&) {
        throw CredentialStoreError("Saved API credentials could not be read.");
    }
    if (!data.is_object()) throw CredentialStoreError("Saved API credentials could not be read.");
    return ApiCredentials{field(data, "alpaca_key"), field(data, "alpaca_secret"), field(data, "finnhub_key")}.normalized();
}

void CredentialStore::save(const ApiCredentials& credentials) const {
    const ApiCredentials normalized = credentials.normalized();
    if (!normalized.is_complete()) throw CredentialStoreError("Alpaca API key and secret are required.");
    try {
        m_vault->write(SERVICE_NAME, ACCOUNT_NAME, credentials_secret_text(normalized));
    } catch (const std::exception& error) {
        throw CredentialStoreError(std::string("API credentials could not be saved securely: ") + error.what());
    }
}

void CredentialStore::clear() const {
    try {
        m_vault->remove(SERVICE_NAME, ACCOUNT_NAME);
    } catch (const std::exception& error) {
        throw CredentialStoreError(std::string("Saved API credentials could not be removed: ") + error.what());
    }
}

}  // namespace corvane
