/*
 * Finds the shipped resources and the per-user folders, and creates the latter on demand.
 * Read-only paths start from resource_root(), searched for once per process, while per-user paths
 * are rebuilt from the environment at each call through user_base_dir and user_data_dir.
 * ensure_seed_file joins the two sides by copying a bundled file into the user's data folder. On
 * POSIX systems restrict_user_files changes the mask under which the folder functions create, so
 * what they made earlier gets private only through its walk.
 */
#include "corvane_pro/utils/paths.h"

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "corvane_pro/build_config.h"
#include "corvane_pro/utils/text.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace corvane {

namespace fs = std::filesystem;

namespace {

// The null check comes first because a std::string must not be built from a null pointer; an unset
// variable thus stays distinct from an empty one.
std::optional<std::string> environment_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

// An empty path means the location could not be found out; find_resource_root then ends at the
// source tree unless a candidate holds the resources.
fs::path executable_dir() {
#if defined(_WIN32)
    wchar_t buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    return fs::path(std::wstring(buffer, length)).parent_path();
#elif defined(__APPLE__)
    char buffer[4096];
    uint32_t size = sizeof(buffer);
    if (_NSGetExecutablePath(buffer, &size) == 0) return fs::path(buffer).parent_path();
    return {};
#else
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
#endif
}

// Both folders must be there, so a stray "data" folder alone does not qualify. An empty folder is
// refused first, since "" / "data" would be looked up in the working directory. Lookup errors
// count as absent.
bool holds_resources(const fs::path& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(folder / DATA_DIR, error) && fs::is_directory(folder / SCHEMA_DIR, error);
}

// For an executable /opt/x/bin/app, exe is /opt/x/bin and the packaged candidate lies under
// /opt/x. The source tree's root is returned unchecked as the last resort.
fs::path find_resource_root() {
    const fs::path exe = executable_dir();
    const fs::path packaged = exe.parent_path() / CORVANE_INSTALL_RESOURCE_SUBDIR;
    if (holds_resources(packaged)) return packaged;
    if (holds_resources(exe)) return exe;
    return fs::path(CORVANE_SOURCE_RESOURCE_ROOT);
}

fs::path created(const fs::path& folder) {
    fs::create_directories(folder);
    return folder;
}

}  // namespace

const fs::path& resource_root() {
    // Initialisation of a local static runs once even when threads race here, and the reference
    // stays valid for callers to keep.
    static const fs::path root = find_resource_root();
    return root;
}

PlatformEnvironment PlatformEnvironment::current() {
    PlatformEnvironment environment;
#if defined(_WIN32)
    environment.os = Os::Windows;
    environment.home = environment_value("USERPROFILE").value_or("");
#elif defined(__APPLE__)
    environment.os = Os::MacOS;
    environment.home = environment_value("HOME").value_or("");
#else
    environment.os = Os::Other;
    environment.home = environment_value("HOME").value_or("");
#endif
    // Both variables are read on every platform; user_base_dir looks only at the one that belongs
    // to os.
    environment.local_app_data = environment_value("LOCALAPPDATA");
    environment.xdg_data_home = environment_value("XDG_DATA_HOME");
    return environment;
}

fs::path user_base_dir(const PlatformEnvironment& environment) {
    switch (environment.os) {
        case PlatformEnvironment::Os::Windows:
            if (environment.local_app_data) return fs::path(*environment.local_app_data);
            return environment.home / "AppData" / "Local";
        case PlatformEnvironment::Os::MacOS:
            return environment.home / "Library" / "Application Support";
        case PlatformEnvironment::Os::Other:
            break;
    }
    if (environment.xdg_data_home) return fs::path(*environment.xdg_data_home);
    return environment.home / ".local" / "share";
}

fs::path user_data_dir() { return created(fs::absolute(user_base_dir(PlatformEnvironment::current()) / APP_DIR_NAME)); }
fs::path logs_dir() { return created(user_data_dir() / "logs"); }
fs::path generated_data_dir() { return created(user_data_dir() / "data"); }
fs::path settings_dir() { return created(user_data_dir() / "settings"); }

void restrict_user_files() {
#ifndef _WIN32
    ::umask(077);
    // Named, not created: a command that writes nothing leaves no folder behind.
    std::error_code error;
    const fs::path root = fs::absolute(user_base_dir(PlatformEnvironment::current()) / APP_DIR_NAME, error);
    if (error) return;
    // The statuses passed in come from symlink_status, so a link shows up as a link and fails the
    // type test. That test is what keeps links from being followed, as fs::permissions would
    // change the link's target. Only group and other bits are removed: 0644 becomes 0600, 0755
    // becomes 0700, and 0400 stays as it is.
    const auto tighten = [](const fs::path& path, fs::file_status status) {
        std::error_code ignored;
        if (status.type() != fs::file_type::directory && status.type() != fs::file_type::regular) return;
        const fs::perms open_to_others = fs::perms::group_all | fs::perms::others_all;
        if ((status.permissions() & open_to_others) == fs::perms::none) return;
        fs::permissions(path, open_to_others, fs::perm_options::remove, ignored);
    };
    // A missing root has the type not_found, which tighten skips; the iterator below then fails to
    // open and the loop does not run.
    tighten(root, fs::symlink_status(root, error));
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
        tighten(it->path(), it->symlink_status(error));
#endif
}

// Creates the data folder as a side effect, which ensure_seed_file needs before it can copy into
// it.
fs::path writable_data_path(const std::string& file_name) { return generated_data_dir() / file_name; }
fs::path bundled_data_path(const std::string& file_name) { return resource_root() / DATA_DIR / file_name; }
fs::path schema_path(const std::string& file_name) { return resource_root() / SCHEMA_DIR / file_name; }
fs::path legal_path(const std::string& file_name) { return resource_root() / LEGAL_DIR / file_name; }

fs::path asset_path(const std::string& file_name) {
    const fs::path primary = resource_root() / ASSETS_DIR / file_name;
    std::error_code error;
    // The error_code overload does not throw: a failed lookup moves on to the second candidate,
    // which is returned without a check.
    if (fs::exists(primary, error)) return primary;
    return resource_root() / "corvane_pro" / ASSETS_DIR / file_name;
}

std::string market_payload_file_name(const std::string& preset_text) {
    std::string market;
    for (char c : preset_text) market += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Must run before blanks are replaced: "US + EU Large" becomes "us_eu_large" here and below,
    // whereas the other order would leave "us_+_eu_large".
    market = replace_all(market, " + ", "_");
    for (char& c : market)
        if (c == ' ') c = '_';
    return "vorncore." + market + ".live.json";
}

fs::path ensure_seed_file(const std::string& file_name) {
    const fs::path target = writable_data_path(file_name);
    // An existing copy wins, so the user's changes survive and the bundled source is not even
    // looked for.
    if (fs::exists(target)) return target;
    const fs::path source = bundled_data_path(file_name);
    if (!fs::exists(source))
        throw FileNotFoundError("Bundled data file is missing: " + source.string());
    fs::copy_file(source, target);
    fs::last_write_time(target, fs::last_write_time(source));
    return target;
}

}  // namespace corvane
