// Opening and flushing files by std::filesystem::path on every platform: the path's native
// form is passed to the system (wide on Windows, so folder names outside the code page
// work). Nothing here may use `path.c_str()` with the narrow C library. Any thread.
#pragma once

#include <cstdio>
#include <filesystem>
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

// The operating system's id of this process.
long long current_process_id();

}  // namespace corvane
