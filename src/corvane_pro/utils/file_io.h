// Opening and flushing files by std::filesystem::path on every platform: the path's native
// form is passed to the system (wide on Windows, so folder names outside the code page
// work). Nothing here may use `path.c_str()` with the narrow C library. Any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace corvane {

// std::fopen by path, with the C library's modes ("rb", "wb", "ab", "wbx"). nullptr with
// errno set when the file cannot be opened.
std::FILE* open_file(const std::filesystem::path& path, const char* mode);

// The path as UTF-8 text, for C libraries that take file names so on every platform (SQLite,
// libxlsxwriter); `path.string()` would be the Windows code page there.
std::string utf8_path(const std::filesystem::path& path);

// Makes the data written to an open file durable (after fflush). False with errno set.
bool sync_file(std::FILE* file);

// Makes the entries of a folder durable (a file created or renamed in it), where the platform
// allows it; failures are ignored, as some file systems refuse to flush a folder.
void sync_folder(const std::filesystem::path& folder);

// Largest files each kind of reader accepts: far above any real file of that kind, low enough
// that a wrong file (a disk image, /dev/zero) is refused instead of held in memory.
inline constexpr std::uintmax_t SETTINGS_FILE_LIMIT = 4ULL << 20;    // per-user settings JSON
inline constexpr std::uintmax_t TEXT_FILE_LIMIT = 32ULL << 20;       // schema, legal texts, logs
inline constexpr std::uintmax_t DOCUMENT_FILE_LIMIT = 512ULL << 20;  // payloads, morning document

// A file that a reader refuses: missing, not a regular file, too large, or unreadable. The
// message names the file and says which in plain words.
class FileReadError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole content of a regular file (ordinary links followed), at most `limit` bytes.
// Directories, FIFOs, devices, sockets and link loops are refused without blocking: the file
// is opened without waiting and checked before anything is read. Throws FileReadError.
std::string read_regular_file(const std::filesystem::path& path, std::uintmax_t limit);

// The kind of thing at a path, for messages ("a folder", "a named pipe (FIFO)", ...), or
// empty text for a regular file or nothing at all.
std::string irregular_kind(const std::filesystem::path& path);

// The operating system's id of this process.
long long current_process_id();

}  // namespace corvane
