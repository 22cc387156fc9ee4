/*
 * Looks up one list of key names in a JSON file under the source directory, reading the file anew
 * on each call and refusing an entry that is not an array.
 */
#include "support/key_orders.h"

#include <filesystem>
#include <stdexcept>

#include "corvane_pro/utils/json_io.h"

namespace corvane::test {

std::vector<std::string> key_order(const std::string& name) {
    const Json golden = read_json_file(std::filesystem::path(CORVANE_TEST_SOURCE_DIR) / "tests/golden/key_orders.json");
    const auto found = golden.find(name);
    if (found == golden.end() || !found->is_array()) throw std::runtime_error("no key order named " + name);
    return found->get<std::vector<std::string>>();
}

}  // namespace corvane::test
