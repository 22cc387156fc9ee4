/*
 * Loads a whole archive into memory, entry by entry, and looks entries up by name; a failure at
 * any step throws, so a test does not go on with partial data.
 */
#include "support/zip_reader.h"

#include <memory>
#include <stdexcept>

#include <zip.h>

namespace corvane::test {

std::vector<ZipEntry> read_zip(const std::filesystem::path& path) {
    int error = 0;
    // zip_discard closes the archive without writing anything back, also when an exception leaves
    // the loop.
    std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY, &error), zip_discard);
    if (!archive) throw std::runtime_error("not a ZIP archive: " + path.string());
    std::vector<ZipEntry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat) != 0)
            throw std::runtime_error("unreadable ZIP entry in " + path.string());
        std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(
            zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0), zip_fclose);
        if (!file) throw std::runtime_error("unreadable ZIP entry in " + path.string());
        // stat.size is the uncompressed size, and zip_fread delivers uncompressed bytes, so the
        // two must match exactly; an empty entry passes with 0 equal to 0.
        std::string data(static_cast<std::size_t>(stat.size), '\0');
        if (zip_fread(file.get(), data.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
            throw std::runtime_error("short ZIP entry in " + path.string());
        entries.push_back({stat.name, std::move(data), stat.comp_method});
    }
    return entries;
}

std::string zip_entry(const std::vector<ZipEntry>& entries, const std::string& name) {
    for (const ZipEntry& entry : entries)
        if (entry.name == name) return entry.data;
    throw std::runtime_error("no ZIP entry " + name);
}

}  // namespace corvane::test
