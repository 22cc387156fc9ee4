// The words the user reads about the credential vault: its name on this platform, and what to
// say when it refused the keys (what is wrong, what to do, and that the keys can still be used
// for this session only). Pure functions; any thread.
#pragma once

#include <optional>
#include <string>

#include "corvane_pro/security/secret_vault.h"

namespace corvane {

enum class VaultPlatform { Windows, MacOS, Desktop };

// The platform this build runs on; Desktop is every system with a Secret Service keyring.
VaultPlatform current_vault_platform();

// "Windows Credential Manager", "the macOS Keychain", "the desktop keyring (Secret Service)":
// reads well after "stored in" and "could not read".
std::string credential_vault_name(VaultPlatform platform = current_vault_platform());

struct VaultTrouble {
    std::string title;
    std::string text;

    bool operator==(const VaultTrouble&) const = default;
};

// The box shown when saving the keys failed. `problem` is the vault's kind of trouble (empty:
// unknown), `detail` the store's own message, shown last for support.
VaultTrouble vault_trouble(std::optional<VaultProblem> problem, const std::string& detail,
                           VaultPlatform platform = current_vault_platform());

// The button that keeps the tested keys in memory for this process.
inline constexpr const char* SESSION_ONLY_CHOICE = "Use for This Session Only";

}  // namespace corvane
