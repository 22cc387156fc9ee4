// Every folder and file the program reads or writes is named here: the read-only resource
// root shipped with the application and the per-user writable folder. Safe on any thread
// (functions only create folders that may already exist).
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace corvane {

inline constexpr const char* APP_DIR_NAME = "Corvane Pro";
inline constexpr const char* ASSETS_DIR = "assets";
inline constexpr const char* DATA_DIR = "data";
inline constexpr const char* SCHEMA_DIR = "schema";
inline constexpr const char* LEGAL_DIR = "legal";

// The read-only resource root, found once: an installed build's "share/corvane-pro" (or the
// executable's folder when it holds the resource folders), else the source tree's root.
const std::filesystem::path& resource_root();

// What decides the per-user base folder; read from the process or built by a test.
struct PlatformEnvironment {
    enum class Os { Windows, MacOS, Other };
    Os os = Os::Other;
    std::optional<std::string> local_app_data;  // LOCALAPPDATA
    std::optional<std::string> xdg_data_home;   // XDG_DATA_HOME
    std::filesystem::path home;

    static PlatformEnvironment current();
};

// The platform base folder that holds "Corvane Pro".
std::filesystem::path user_base_dir(const PlatformEnvironment& environment);

std::filesystem::path user_data_dir();       // created if missing
std::filesystem::path logs_dir();            // "logs", created if missing
std::filesystem::path generated_data_dir();  // "data", created if missing
std::filesystem::path settings_dir();        // "settings", created if missing

std::filesystem::path writable_data_path(const std::string& file_name);
std::filesystem::path bundled_data_path(const std::string& file_name);
std::filesystem::path schema_path(const std::string& file_name);
std::filesystem::path legal_path(const std::string& file_name);
// The file in the resource "assets" folder if it exists there, else the candidate inside the
// package folder; a caller that loads it must cope with a missing image.
std::filesystem::path asset_path(const std::string& file_name);

// "vorncore.{market}.live.json": the preset text lower-cased, " + " as "_", blanks as "_".
std::string market_payload_file_name(const std::string& preset_text);

class FileNotFoundError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Per-user files hold scans, exports, logs and the bar cache, next to a tool that handles
// credentials: on POSIX systems this process creates folders 0700 and files 0600 from now on
// (its file-creation mask), and the per-user folder's existing entries are tightened to the
// same (links are not followed). Call once at start-up, before anything is written. Failures
// are ignored: a file that cannot be changed keeps working as before. No-op on Windows.
void restrict_user_files();

// Copies a bundled data file into the per-user data folder unless it is there already,
// keeping its modification time. Throws FileNotFoundError "Bundled data file is missing: {source}".
std::filesystem::path ensure_seed_file(const std::string& file_name);

}  // namespace corvane
