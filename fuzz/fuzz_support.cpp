/*
 * Turns a false condition into a message on stderr and an abort, and loads the morning schema on
 * first use so later inputs share it.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "corvane_pro/models/morning_document.h"
#include "corvane_pro/utils/paths.h"

namespace corvane::fuzz {

void require(bool condition, const std::string& what) {
    if (condition) return;
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::abort();
}

const JsonSchema& morning_schema() {
    static const JsonSchema schema(read_json_file(schema_path(MORNING_SCHEMA_FILE_NAME)));
    return schema;
}

}  // namespace corvane::fuzz
