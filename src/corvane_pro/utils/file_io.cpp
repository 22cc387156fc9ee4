/*
 * Wraps the file and process calls that differ between Windows and POSIX, chosen at compile time.
 * For a durable replacement, flush and sync_file the new file, rename it, then call sync_folder on
 * its folder.
 */
#include "corvane_pro/utils/file_io.h"

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace corvane {

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wide_mode;
    // Widening char by char is enough because mode strings are plain ASCII.
    for (const char* c = mode; *c != '\0'; ++c) wide_mode += static_cast<wchar_t>(*c);
    return _wfopen(path.c_str(), wide_mode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string utf8_path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    // A u8string doesn't convert to std::string, so its bytes are copied unchanged.
    return std::string(text.begin(), text.end());
}

bool sync_file(std::FILE* file) {
#ifdef _WIN32
    return _commit(_fileno(file)) == 0;
#else
    return ::fsync(fileno(file)) == 0;
#endif
}

void sync_folder(const std::filesystem::path& folder) {
#ifdef _WIN32
    (void)folder;  // NTFS journals the rename itself; a folder cannot be opened for flushing
#else
    // An empty folder, as parent_path gives for a bare file name, means the current directory.
    const int descriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    (void)::fsync(descriptor);
    ::close(descriptor);
#endif
}

long long current_process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return ::getpid();
#endif
}

}  // namespace corvane
