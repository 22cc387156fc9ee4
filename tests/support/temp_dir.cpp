/*
 * Gives tests folders and environment changes that their destructors undo, plus whole-file reads
 * and writes in binary mode, so bytes pass through unchanged.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace corvane::test {

TempDir::TempDir() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (;;) {
        m_path = base / ("corvane-test-" + std::to_string(device()));
        // False means the folder already exists, perhaps from another test process, so another
        // number is tried.
        if (std::filesystem::create_directory(m_path)) break;
    }
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing from the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : m_name(std::move(name)) {
    // Copied before the change, because setenv may invalidate the pointer from getenv.
    if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
    if (value) ::setenv(m_name.c_str(), value->c_str(), 1);
    else ::unsetenv(m_name.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (m_previous) ::setenv(m_name.c_str(), m_previous->c_str(), 1);
    else ::unsetenv(m_name.c_str());
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

void write_file(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

}  // namespace corvane::test
