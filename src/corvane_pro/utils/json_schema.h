// A JSON Schema validator with Draft 2020-12 semantics for the keywords the program's own
// schemas use. A schema that uses any other keyword is refused when it is loaded, so nothing
// is ever silently left unchecked; `format` only annotates. A loaded schema is immutable and
// may be used from any thread.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

struct SchemaValidationError {
    JsonLocation location;  // where in the validated document
    std::string message;

    bool operator==(const SchemaValidationError&) const = default;
};

// A schema that cannot be used: malformed, an unsupported keyword, or an unresolvable $ref.
class JsonSchemaError final : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonSchema final {
public:
    // Throws JsonSchemaError for anything this validator would not check faithfully.
    explicit JsonSchema(const Json& schema);

    // Every error, in the order the keywords are evaluated (depth first, schema key order).
    std::vector<SchemaValidationError> validate(const Json& instance) const;
    bool is_valid(const Json& instance) const { return validate(instance).empty(); }

    // The keywords a schema may use (assertions, applicators and annotations).
    static const std::vector<std::string>& supported_keywords();

    struct Compiled;

private:
    std::shared_ptr<const Compiled> m_compiled;
};

// Element by element; an index sorts before a key, a location before every longer one it
// is a prefix of, so the root comes first of all.
bool location_less(const JsonLocation& left, const JsonLocation& right);

// Stable: errors at the same location keep their order.
void sort_by_location(std::vector<SchemaValidationError>& errors);

}  // namespace corvane
