/*
 * Reads whole files under a size limit and wraps the few file operations that differ between
 * Windows and POSIX. read_regular_file turns each refusal into a FileReadError through the refuse
 * helpers, with kind_of supplying the words for things that are not files. The remaining functions
 * are thin: open_file and sync_file report failure through their return value, and sync_folder
 * reports nothing.
 */
#include "corvane_pro/utils/file_io.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace corvane {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void refuse(const fs::path& path, const std::string& why) {
    throw FileReadError("Cannot read " + path.string() + ": " + why);
}

// Empty text means there is nothing unusual to name: a regular file, a missing one, or a status
// that could not be determined. Callers that need a word for the last case supply their own.
std::string kind_of(fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return "a directory";
        case fs::file_type::fifo:
            return "a named pipe (FIFO)";
        case fs::file_type::character:
            return "a character device";
        case fs::file_type::block:
            return "a block device";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none:
            return {};
        default:
            return "an unusual kind of file";
    }
}

// The division drops fractions, so the text is exact for limits in whole megabytes: 4ULL << 20
// reads "4 MB".
[[noreturn]] void refuse_oversized(const fs::path& path, std::uintmax_t limit) {
    refuse(path, "it is larger than the " + std::to_string(limit / (1024 * 1024)) + " MB such a file may hold");
}

// Takes the error number by value, so callers pass errno straight after the failing call, before
// any clean-up can overwrite it.
[[noreturn]] void refuse_open_error(const fs::path& path, int code) {
    if (code == ENOENT) refuse(path, "the file does not exist");
#ifdef ELOOP
    if (code == ELOOP) refuse(path, "it is a loop of symbolic links");
#endif
    if (code == EACCES || code == EPERM) refuse(path, "permission denied");
    refuse(path, std::generic_category().message(code));
}

}  // namespace

std::string irregular_kind(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // For a link loop the status type is none, which kind_of would turn into empty text, so the
    // error code has to be looked at first.
    if (error && error.value() == ELOOP) return "a loop of symbolic links";
    return kind_of(status.type());
}

std::string read_regular_file(const fs::path& path, std::uintmax_t limit) {
#ifdef _WIN32
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) refuse(path, "the file does not exist");
    if (status.type() != fs::file_type::regular) {
        const std::string kind = kind_of(status.type());
        refuse(path, "it is " + (kind.empty() ? std::string("an unusual kind of file") : kind) + ", not a file");
    }
    if (fs::file_size(path, error) > limit) refuse_oversized(path, limit);
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse(path, "the file cannot be opened");
    std::string text;
    char buffer[65536];
    // The last block is usually short: read() then reports failure although gcount() is above
    // zero, so the second condition keeps those bytes. The next round reads nothing and ends the
    // loop.
    while (in.read(buffer, sizeof(buffer)) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > limit) refuse_oversized(path, limit);
    }
    if (in.bad()) refuse(path, "the file cannot be read");
    return text;
#else
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) refuse_open_error(path, errno);
    // Closes the descriptor on every way out, including the exceptions thrown by the refuse
    // helpers below.
    struct Closer {
        int descriptor;
        ~Closer() { ::close(descriptor); }
    } closer{descriptor};
    struct stat info {};
    // Asks the open descriptor and not the path, so the type and size checked here belong to the
    // very file that is read, even if the path is replaced in the meantime.
    if (::fstat(descriptor, &info) != 0) refuse_open_error(path, errno);
    if (!S_ISREG(info.st_mode)) {
        const fs::file_type type = S_ISDIR(info.st_mode)    ? fs::file_type::directory
                                   : S_ISFIFO(info.st_mode) ? fs::file_type::fifo
                                   : S_ISCHR(info.st_mode)  ? fs::file_type::character
                                   : S_ISBLK(info.st_mode)  ? fs::file_type::block
                                   : S_ISSOCK(info.st_mode) ? fs::file_type::socket
                                                            : fs::file_type::unknown;
        const std::string kind = kind_of(type);
        refuse(path, "it is " + kind + ", not a file");
    }
    if (static_cast<std::uintmax_t>(info.st_size) > limit) refuse_oversized(path, limit);
    // O_NONBLOCK was needed just for the open; it is cleared so that the reads below wait for data
    // in the ordinary way. If the flags cannot be fetched or set, reading goes on regardless.
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) (void)::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    std::string text;
    // The size is only a hint for the allocation. Files under /proc, for example, report size 0
    // and still deliver text, so the loop reads until read() returns 0.
    text.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(descriptor, buffer, sizeof(buffer));
        if (count < 0) {
            // A signal arrived before any byte was read; nothing is lost, so the read is simply
            // repeated.
            if (errno == EINTR) continue;
            refuse_open_error(path, errno);
        }
        if (count == 0) break;
        text.append(buffer, static_cast<std::size_t>(count));
        // A file that grows while it is read is held to the same limit.
        if (text.size() > limit) refuse_oversized(path, limit);
    }
    return text;
#endif
}

std::FILE* open_file(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
    std::wstring wide_mode;
    // The C library's modes are plain ASCII, so widening them character by character is exact.
    for (const char* c = mode; *c != '\0'; ++c) wide_mode += static_cast<wchar_t>(*c);
    return _wfopen(path.c_str(), wide_mode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

std::string utf8_path(const std::filesystem::path& path) {
    // In C++20 u8string() yields char8_t text, which does not convert to std::string; the bytes
    // are copied over unchanged.
    const std::u8string text = path.u8string();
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
    // An empty folder is what parent_path() gives for a bare file name, and it stands for the
    // current directory. Call this after the rename or creation that is to be made durable.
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
