#include "corvane_pro/services/scan_symbols.h"

namespace corvane {

bool plain_symbol(std::string_view text) {
    if (text.empty() || text.size() > 6) return false;
    // ASCII only, whatever the process locale says about other bytes.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
}

}  // namespace corvane
