// Test helper: reads every entry of a ZIP file (an XLSX workbook or a support package) with
// libzip, in archive order, so a test can look at the exact bytes that were stored.
// Test thread only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace corvane::test {

struct ZipEntry {
    std::string name;
    std::string data;
    int compression = 0;  // libzip's method (ZIP_CM_DEFLATE = 8)
};

// Throws std::runtime_error when the file is not a readable ZIP archive.
std::vector<ZipEntry> read_zip(const std::filesystem::path& path);

// The data of the named entry; throws std::runtime_error when it is missing.
std::string zip_entry(const std::vector<ZipEntry>& entries, const std::string& name);

}  // namespace corvane::test
