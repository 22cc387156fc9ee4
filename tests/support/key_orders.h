// The reviewed key orders of the documents the program writes (the scored fields of a row, the
// morning document's root and opportunity objects, the full payload's root, market and
// market_data objects), read from the one golden file
// tests/golden/key_orders.json. Any thread.
#pragma once

#include <string>
#include <vector>

namespace corvane::test {

// The list named `name` in the golden file; throws when the file or the list is missing.
std::vector<std::string> key_order(const std::string& name);

}  // namespace corvane::test
