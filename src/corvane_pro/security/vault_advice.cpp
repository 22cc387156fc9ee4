/*
 * Builds the words of the message box shown when a credential vault refuses the keys.
 * vault_trouble has platform_advice choose a title, a problem and an action; Windows and macOS are
 * answered there, and the rest goes on to desktop_advice. The pieces are then joined with the
 * session-only sentence. Nothing is kept between calls.
 */
#include "corvane_pro/security/vault_advice.h"

namespace corvane {

namespace {

// Names the button by its label, which SESSION_ONLY_CHOICE in the header spells separately, so a
// change to one needs the same change in the other.
constexpr const char* SESSION_SENTENCE =
    "Or choose Use for This Session Only: the keys stay in memory until Corvane Pro closes and are never written "
    "to disk.";
// Finishes the last sentence of an action. It begins with a space, so the text before it must not
// end in one.
constexpr const char* RETRY = " and press Save and Continue again.";

// The title may be a plain pointer because each one set here is a string literal; the action is a
// std::string because it is assembled at run time with RETRY.
struct Advice {
    const char* title;
    std::string problem;  // what is wrong
    std::string action;   // what to do
};

Advice desktop_advice(VaultProblem problem) {
    switch (problem) {
        case VaultProblem::Unavailable:
            return {
                "No desktop keyring available",
                "Corvane Pro could not reach a desktop keyring (the Secret Service), so your API keys cannot be "
                "saved securely.",
                std::string("To save them, start your desktop keyring, for example GNOME Keyring or KWallet,") + RETRY};
        case VaultProblem::Locked:
            return {"Desktop keyring is locked",
                    "Your desktop keyring is locked, so your API keys cannot be saved in it.",
                    std::string("To save them, unlock the keyring, for example GNOME Keyring or KWallet (signing in to "
                                "your desktop usually unlocks it),") +
                        RETRY};
        // Other leaves the switch for the general words below, which also serve a value outside
        // the enum.
        case VaultProblem::Other:
            break;
    }
    return {"API keys not saved", "Corvane Pro could not save your API keys in the desktop keyring (Secret Service).",
            std::string("Check that your desktop keyring, for example GNOME Keyring or KWallet, is running and "
                        "unlocked,") +
                RETRY};
}

Advice platform_advice(std::optional<VaultProblem> problem, VaultPlatform platform) {
    // An empty problem is treated as Other, so an unknown cause gets the general advice and never
    // the words for a locked keyring.
    const VaultProblem kind = problem.value_or(VaultProblem::Other);
    switch (platform) {
        case VaultPlatform::Windows:
            return {"API keys not saved", "Corvane Pro could not save your API keys in Windows Credential Manager.",
                    std::string("Make sure you are signed in to Windows with your own user account,") + RETRY};
        case VaultPlatform::MacOS:
            // Only Locked has words of its own on macOS; Unavailable and Other share the general
            // ones. Windows makes no distinction at all.
            if (kind == VaultProblem::Locked)
                return {"Keychain is locked", "Your macOS Keychain is locked, so your API keys cannot be saved in it.",
                        std::string("To save them, unlock your login keychain in Keychain Access") + RETRY};
            return {
                "API keys not saved", "Corvane Pro could not save your API keys in the macOS Keychain.",
                std::string("Open Keychain Access, make sure your login keychain is available and unlocked,") + RETRY};
        case VaultPlatform::Desktop:
            break;
    }
    return desktop_advice(kind);
}

}  // namespace

VaultPlatform current_vault_platform() {
#if defined(_WIN32)
    return VaultPlatform::Windows;
#elif defined(__APPLE__)
    return VaultPlatform::MacOS;
#else
    return VaultPlatform::Desktop;
#endif
}

std::string credential_vault_name(VaultPlatform platform) {
    switch (platform) {
        case VaultPlatform::Windows:
            return "Windows Credential Manager";
        case VaultPlatform::MacOS:
            return "the macOS Keychain";
        case VaultPlatform::Desktop:
            break;
    }
    return "the desktop keyring (Secret Service)";
}

VaultTrouble vault_trouble(std::optional<VaultProblem> problem, const std::string& detail, VaultPlatform platform) {
    const Advice advice = platform_advice(problem, platform);
    std::string text = advice.problem + "\n\n" + advice.action + " " + SESSION_SENTENCE;
    // With an empty detail the whole last paragraph is left out, so the box never ends in a bare
    // "Details:" label.
    if (!detail.empty()) text += "\n\nDetails: " + detail;
    return {advice.title, text};
}

}  // namespace corvane
