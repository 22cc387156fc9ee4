#include "corvane_pro/services/payload_history.h"

#include <string>

#include <QCoreApplication>

namespace corvane {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view LIVE_SUFFIX = ".live.json";
}

fs::path previous_payload_path(const fs::path& payload_file) {
    const std::string name = payload_file.filename().string();
    if (name.size() > LIVE_SUFFIX.size() && name.compare(name.size() - LIVE_SUFFIX.size(), LIVE_SUFFIX.size(), LIVE_SUFFIX) == 0)
        return payload_file.parent_path() / (name.substr(0, name.size() - LIVE_SUFFIX.size()) + ".previous.json");
    return payload_file.parent_path() / (payload_file.stem().string() + ".previous" + payload_file.extension().string());
}

void retain_previous_payload(const fs::path& payload_file) {
    std::error_code missing;
    if (!fs::is_regular_file(payload_file, missing)) return;
    const fs::path previous = previous_payload_path(payload_file);
    const fs::path temporary =
        previous.parent_path() / (previous.filename().string() + ".tmp-" + std::to_string(QCoreApplication::applicationPid()));
    try {
        fs::copy_file(payload_file, temporary, fs::copy_options::overwrite_existing);
        fs::rename(temporary, previous);
    } catch (...) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
}

std::optional<Json> read_previous_payload(const fs::path& payload_file) {
    const fs::path previous = previous_payload_path(payload_file);
    std::error_code missing;
    if (!fs::is_regular_file(previous, missing)) return std::nullopt;
    try {
        Json payload = read_json_file(previous);
        if (payload.is_object()) return payload;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace corvane
