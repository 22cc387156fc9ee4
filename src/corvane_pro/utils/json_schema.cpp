/*
 * Turns a JSON Schema into a flat table of nodes once, then walks that table against any number of
 * documents. The constructor compiles subschemas into numbered nodes recorded under their JSON
 * Pointers, links each $ref to a node number, and then rejects reference loops; each pass needs
 * the results of the one before. Validation starts at node 0 with an empty location and recurses
 * through nodes and document together, adding a step to the shared location on the way down and
 * removing it on the way back. Schema problems throw JsonSchemaError, while document problems are
 * collected without stopping the walk.
 */
#include "corvane_pro/utils/json_schema.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>

#include "corvane_pro/utils/json_compare.h"
#include "corvane_pro/utils/text.h"

namespace corvane {

namespace {

constexpr const char* DRAFT_2020_12 = "https://json-schema.org/draft/2020-12/schema";

// Keywords without any effect on validity. `format` is among them: formats only annotate.
const std::set<std::string> ANNOTATIONS = {"$comment", "title", "description", "default", "examples", "format"};

enum class Keyword {
    Type,
    Properties,
    Required,
    AdditionalProperties,
    PrefixItems,
    Items,
    MinItems,
    MaxItems,
    MinLength,
    Enum,
    Const,
    Minimum,
    Maximum,
    Ref,
};

// A new keyword needs an entry here and a case in both compile_keyword and evaluate_keyword. A key
// that is neither here, nor in ANNOTATIONS, nor handled by name in compile makes the whole schema
// unusable.
const std::map<std::string, Keyword, std::less<>> ASSERTIONS = {
    {"type", Keyword::Type},
    {"properties", Keyword::Properties},
    {"required", Keyword::Required},
    {"additionalProperties", Keyword::AdditionalProperties},
    {"prefixItems", Keyword::PrefixItems},
    {"items", Keyword::Items},
    {"minItems", Keyword::MinItems},
    {"maxItems", Keyword::MaxItems},
    {"minLength", Keyword::MinLength},
    {"enum", Keyword::Enum},
    {"const", Keyword::Const},
    {"minimum", Keyword::Minimum},
    {"maximum", Keyword::Maximum},
    {"$ref", Keyword::Ref},
};

// has_type tests these names one by one and takes whatever is left to be "integer", so a name
// added here needs its own test there.
const std::vector<std::string> TYPE_NAMES = {"null", "boolean", "object", "array", "number", "string", "integer"};

using NodeId = std::size_t;
using Pointer = std::vector<std::string>;

std::string pointer_text(const Pointer& pointer) {
    if (pointer.empty()) return "#";
    std::string text = "#";
    // "~" must be escaped before "/": the other order would turn the "~" of a fresh "~1" into
    // "~0". A token "a/b~c" comes out as "a~1b~0c".
    for (const std::string& token : pointer) text += "/" + replace_all(replace_all(token, "~", "~0"), "/", "~1");
    return text;
}

// A short rendering of a value for messages; long values are cut.
std::string brief(const Json& value) {
    constexpr std::size_t LIMIT = 80;
    std::string text = dump_json(value, JsonFormat::one_line());
    if (text.size() > LIMIT) text = text.substr(0, LIMIT) + "...";
    return text;
}

// Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx), so minLength measures
// characters and not storage. "é" is the bytes C3 A9; A9 masked with C0 gives 80 and is skipped,
// which leaves a length of 1.
std::size_t code_points(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// Expects a name from TYPE_NAMES, which compile_keyword has already checked. The types overlap: 3
// is both a "number" and an "integer".
bool has_type(const Json& value, const std::string& type) {
    if (type == "null") return value.is_null();
    if (type == "boolean") return value.is_boolean();
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "number") return value.is_number();
    if (type == "string") return value.is_string();
    return is_whole_number(value);  // "integer": 1.0 counts
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes %XX escapes in a URI fragment, "%25" to "%" for example (2 * 16 + 5 = 37). A "%" without
// two hex digits after it is kept as it stands instead of being an error.
std::string percent_decoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            // Skips the two digits just used; the loop's own increment steps over the "%".
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

struct JsonSchema::Compiled {
    struct Node {
        // Empty for an object schema. When it is set, evaluate looks at nothing else in the node.
        std::optional<bool> boolean;  // a `true` / `false` schema
        std::vector<Keyword> order;   // the node's keywords in the schema's own order
        std::vector<std::string> types;
        std::vector<std::pair<std::string, NodeId>> properties;
        std::vector<std::string> required;
        std::optional<NodeId> additional_properties;
        std::vector<NodeId> prefix_items;
        std::optional<NodeId> items;
        // The zeros are no limits in themselves. A value here counts only when its keyword is in
        // `order`, so a node without maxItems does not forbid items.
        std::uint64_t min_items = 0, max_items = 0, min_length = 0;
        Json enum_values, const_value, minimum, maximum;
        std::string ref_text;
        // Kept from compile_keyword until resolve_references turns it into `ref`. An empty pointer
        // stands for the root.
        Pointer ref_pointer;
        NodeId ref = 0;
    };

    // The root is nodes[0]. compile appends while it recurses, and growth can move the elements,
    // so keep a NodeId and not a Node reference across a nested compile. Once construction is over
    // the table no longer changes, and evaluate can hold references.
    std::vector<Node> nodes;
    // Holds the places where a schema stands, not every JSON location: with a property "a" at the
    // root, "#/properties/a" is a key but "#/properties" is not, so a $ref to the latter is
    // refused.
    std::map<Pointer, NodeId> by_pointer;

    NodeId compile(const Json& schema, const Pointer& pointer);
    void compile_keyword(NodeId id, const std::string& key, Keyword keyword, const Json& value, const Pointer& pointer);
    void resolve_references();
    void refuse_reference_cycles() const;

    void evaluate(NodeId id, const Json& instance, JsonLocation& location,
                  std::vector<SchemaValidationError>& errors) const;
    void evaluate_keyword(const Node& node, Keyword keyword, const Json& instance, JsonLocation& location,
                          std::vector<SchemaValidationError>& errors) const;
    void evaluate_additional(const Node& node, const Json& instance, JsonLocation& location,
                             std::vector<SchemaValidationError>& errors) const;
    void evaluate_items(const Node& node, const Json& instance, JsonLocation& location,
                        std::vector<SchemaValidationError>& errors) const;
    // True only for a literal `false`: an empty optional does not compare equal to false. A node
    // that reaches `false` through $ref does not count and is evaluated the ordinary way.
    bool is_false_schema(NodeId id) const { return nodes[id].boolean == false; }
};

namespace {

[[noreturn]] void refuse(const std::string& what, const Pointer& pointer) {
    throw JsonSchemaError(fmt::format("Unusable schema at {}: {}", pointer_text(pointer), what));
}

// Accepts a whole number in either notation, so 2 and 2.0 both give 2, while 2.5 and -1 are
// refused. `pointer` names the schema that owns the keyword and serves only the message.
std::uint64_t non_negative_integer(const Json& value, const std::string& key, const Pointer& pointer) {
    if (!is_whole_number(value) || compare_numbers(value, Json(0)) < 0)
        refuse("'" + key + "' must be a non-negative integer", pointer);
    return value.is_number_float() ? static_cast<std::uint64_t>(value.get<double>()) : value.get<std::uint64_t>();
}

// Returns an extended copy, so sibling subschemas can all start from the same parent pointer with
// nothing to undo.
Pointer child(const Pointer& pointer, const std::string& token) {
    Pointer out = pointer;
    out.push_back(token);
    return out;
}

}  // namespace

// Adds a node for this schema and, depth first, for those nested in it, and returns its number.
// Parents are numbered before their children, which is what gives the root number 0.
NodeId JsonSchema::Compiled::compile(const Json& schema, const Pointer& pointer) {
    const NodeId id = nodes.size();
    nodes.emplace_back();
    // Registered before the children are compiled; a $ref may still name a schema that comes
    // later, because references are looked up after the whole tree is done.
    by_pointer[pointer] = id;
    if (schema.is_boolean()) {
        nodes[id].boolean = schema.get<bool>();
        return id;
    }
    if (!schema.is_object()) refuse("a schema must be an object or a boolean", pointer);
    for (const auto& [key, value] : schema.items()) {
        if (key == "$schema") {
            // A value that is not a string matches neither accepted form below, so it is refused
            // like a foreign dialect.
            const std::string dialect = value.is_string() ? value.get<std::string>() : std::string();
            if (!pointer.empty()) refuse("'$schema' is only supported at the root", pointer);
            // The same identifier with an empty fragment, a trailing "#", names the same dialect.
            if (dialect != DRAFT_2020_12 && dialect != std::string(DRAFT_2020_12) + "#")
                refuse("only Draft 2020-12 schemas are supported", pointer);
            continue;
        }
        if (key == "$id") {
            // A nested $id would change what fragments resolve against; only the root may name itself.
            if (!pointer.empty()) refuse("Unsupported schema keyword '$id' below the root", pointer);
            continue;
        }
        if (key == "$defs") {
            if (!value.is_object()) refuse("'$defs' must be an object", pointer);
            for (const auto& [name, definition] : value.items())
                compile(definition, child(child(pointer, "$defs"), name));
            continue;
        }
        if (ANNOTATIONS.contains(key)) continue;
        const auto keyword = ASSERTIONS.find(key);
        if (keyword == ASSERTIONS.end()) refuse("Unsupported schema keyword '" + key + "'", pointer);
        compile_keyword(id, key, keyword->second, value, pointer);
        // This entry is what makes the keyword take effect. It is appended after the nested
        // schemas are compiled, so the node is indexed afresh here.
        nodes[id].order.push_back(keyword->second);
    }
    return id;
}

void JsonSchema::Compiled::compile_keyword(NodeId id, const std::string& key, Keyword keyword, const Json& value,
                                           const Pointer& pointer) {
    // Nested schemas are registered under this path, while error messages use `pointer`, the
    // schema that holds the keyword.
    const Pointer here = child(pointer, key);
    switch (keyword) {
        case Keyword::Type: {
            // A single name is wrapped in an array so that one loop handles both forms: "string"
            // is treated as ["string"].
            const Json names = value.is_array() ? value : Json::array({value});
            if (names.empty()) refuse("'type' must name at least one type", pointer);
            for (const Json& name : names) {
                if (!name.is_string() ||
                    std::find(TYPE_NAMES.begin(), TYPE_NAMES.end(), name.get<std::string>()) == TYPE_NAMES.end())
                    refuse("'type' names an unknown type", pointer);
                nodes[id].types.push_back(name.get<std::string>());
            }
            break;
        }
        case Keyword::Properties:
            if (!value.is_object()) refuse("'properties' must be an object", pointer);
            for (const auto& [name, subschema] : value.items()) {
                // The nested compile has to finish before nodes[id] is indexed, since it may
                // reallocate the table. The same order is kept for the other keywords that hold
                // schemas.
                const NodeId sub = compile(subschema, child(here, name));
                nodes[id].properties.emplace_back(name, sub);
            }
            break;
        case Keyword::Required:
            if (!value.is_array()) refuse("'required' must be an array", pointer);
            for (const Json& name : value) {
                if (!name.is_string()) refuse("'required' must list strings", pointer);
                nodes[id].required.push_back(name.get<std::string>());
            }
            break;
        case Keyword::AdditionalProperties: {
            // The value is itself the schema, so it is registered at the keyword's own path with
            // no name or index after it.
            const NodeId sub = compile(value, here);
            nodes[id].additional_properties = sub;
            break;
        }
        case Keyword::PrefixItems:
            if (!value.is_array() || value.empty()) refuse("'prefixItems' must be a non-empty array", pointer);
            for (std::size_t i = 0; i < value.size(); ++i) {
                // Array positions become decimal tokens, so "#/prefixItems/0" can be the target of
                // a $ref.
                const NodeId sub = compile(value[i], child(here, std::to_string(i)));
                nodes[id].prefix_items.push_back(sub);
            }
            break;
        case Keyword::Items: {
            const NodeId sub = compile(value, here);
            nodes[id].items = sub;
            break;
        }
        case Keyword::MinItems:
            nodes[id].min_items = non_negative_integer(value, key, pointer);
            break;
        case Keyword::MaxItems:
            nodes[id].max_items = non_negative_integer(value, key, pointer);
            break;
        case Keyword::MinLength:
            nodes[id].min_length = non_negative_integer(value, key, pointer);
            break;
        case Keyword::Enum:
            if (!value.is_array()) refuse("'enum' must be an array", pointer);
            // An empty list is accepted here and then rejects every instance.
            nodes[id].enum_values = value;
            break;
        case Keyword::Const:
            // Any JSON value will do, null included. Because the keyword's presence is recorded in
            // `order`, a null constant is not confused with a missing one.
            nodes[id].const_value = value;
            break;
        case Keyword::Minimum:
        case Keyword::Maximum:
            if (!value.is_number()) refuse("'" + key + "' must be a number", pointer);
            (keyword == Keyword::Minimum ? nodes[id].minimum : nodes[id].maximum) = value;
            break;
        case Keyword::Ref: {
            if (!value.is_string()) refuse("'$ref' must be a string", pointer);
            const std::string text = value.get<std::string>();
            // Only references into this document by JSON Pointer: no remote documents, no anchors.
            if (text.empty() || text[0] != '#')
                refuse("Unsupported $ref '" + text + "' (only '#/...' pointers)", pointer);
            // Percent escapes are undone before the pointer is split and its tokens unescaped:
            // "#/$defs/a%7E1b" becomes "/$defs/a~1b" and then the tokens "$defs" and "a/b".
            const std::string fragment = percent_decoded(text.substr(1));
            if (!fragment.empty() && fragment[0] != '/') refuse("Unsupported $ref '" + text + "' (anchors)", pointer);
            Pointer target;
            // A bare "#" leaves the target empty, which is the pointer under which the root is
            // registered.
            if (!fragment.empty()) {
                for (std::string token : split(fragment.substr(1), '/'))
                    target.push_back(replace_all(replace_all(token, "~1", "/"), "~0", "~"));
            }
            nodes[id].ref_text = text;
            nodes[id].ref_pointer = std::move(target);
            break;
        }
    }
}

// Runs after the whole schema is compiled, so that definitions may come after their use and
// schemas may refer to an enclosing one.
void JsonSchema::Compiled::resolve_references() {
    for (Node& node : nodes) {
        // An empty ref_pointer cannot tell a node without $ref from one that points at "#", so
        // `order` decides.
        if (std::find(node.order.begin(), node.order.end(), Keyword::Ref) == node.order.end()) continue;
        const auto target = by_pointer.find(node.ref_pointer);
        if (target == by_pointer.end())
            throw JsonSchemaError("Unusable schema: $ref '" + node.ref_text + "' does not point at a schema");
        node.ref = target->second;
    }
}

// A chain of references that comes back to itself would be evaluated forever at one location.
void JsonSchema::Compiled::refuse_reference_cycles() const {
    // Follows $ref alone, because the other keywords that hold schemas move on to a member or
    // element and so end with the document. A property whose schema is {"$ref": "#"} is therefore
    // fine as long as the root has no $ref leading back, while a root with "$ref": "#" is refused.
    // Needs the numbers set by resolve_references.
    for (NodeId start = 0; start < nodes.size(); ++start) {
        std::set<NodeId> seen = {start};
        NodeId current = start;
        while (std::find(nodes[current].order.begin(), nodes[current].order.end(), Keyword::Ref) !=
               nodes[current].order.end()) {
            current = nodes[current].ref;
            // insert reports false for a node already on this chain. With A to B to A, `seen`
            // grows to {A, B} and the second A is caught.
            if (!seen.insert(current).second)
                throw JsonSchemaError("Unusable schema: $ref '" + nodes[current].ref_text +
                                      "' leads to a reference cycle");
        }
    }
}

// Appends the errors of one node against one value. `location` must be the path of `instance` on
// entry and is the same again on return; errors store a copy of it.
void JsonSchema::Compiled::evaluate(NodeId id, const Json& instance, JsonLocation& location,
                                    std::vector<SchemaValidationError>& errors) const {
    const Node& node = nodes[id];
    if (node.boolean) {
        if (!*node.boolean) errors.push_back({location, "False schema does not allow " + brief(instance)});
        return;
    }
    for (const Keyword keyword : node.order) evaluate_keyword(node, keyword, instance, location, errors);
}

// Checks one keyword. Those that concern a single kind of value pass for other kinds, so minLength
// says nothing about a number; rejecting the kind itself is left to `type`.
void JsonSchema::Compiled::evaluate_keyword(const Node& node, Keyword keyword, const Json& instance,
                                            JsonLocation& location, std::vector<SchemaValidationError>& errors) const {
    const auto fail = [&](std::string message) { errors.push_back({location, std::move(message)}); };
    switch (keyword) {
        case Keyword::Type: {
            if (std::any_of(node.types.begin(), node.types.end(),
                            [&](const std::string& t) { return has_type(instance, t); }))
                break;
            std::vector<std::string> quoted;
            for (const std::string& type : node.types) quoted.push_back("\"" + type + "\"");
            fail(brief(instance) + " is not of type " + join(quoted, ", "));
            break;
        }
        case Keyword::Properties:
            if (!instance.is_object()) break;
            // Goes through the schema's properties, not the document's members, so errors follow
            // the schema's order. An absent member is no error here; `required` reports it.
            for (const auto& [name, sub] : node.properties) {
                const auto member = instance.find(name);
                if (member == instance.end()) continue;
                location.emplace_back(name);
                evaluate(sub, *member, location, errors);
                location.pop_back();
            }
            break;
        case Keyword::Required:
            if (!instance.is_object()) break;
            for (const std::string& name : node.required)
                if (!instance.contains(name)) fail(json_quote(name) + " is a required property");
            break;
        case Keyword::AdditionalProperties:
            evaluate_additional(node, instance, location, errors);
            break;
        case Keyword::PrefixItems:
            if (!instance.is_array()) break;
            // Stops at the shorter of the two: a short array is valid here, and elements past the
            // prefix are left to `items`.
            for (std::size_t i = 0; i < node.prefix_items.size() && i < instance.size(); ++i) {
                location.emplace_back(i);
                evaluate(node.prefix_items[i], instance[i], location, errors);
                location.pop_back();
            }
            break;
        case Keyword::Items:
            evaluate_items(node, instance, location, errors);
            break;
        case Keyword::MinItems:
            if (instance.is_array() && instance.size() < node.min_items)
                fail(fmt::format("{} is too short (expected at least {} items)", brief(instance), node.min_items));
            break;
        case Keyword::MaxItems:
            if (instance.is_array() && instance.size() > node.max_items)
                fail(fmt::format("{} is too long (expected at most {} items)", brief(instance), node.max_items));
            break;
        case Keyword::MinLength:
            if (instance.is_string() && code_points(instance.get<std::string>()) < node.min_length)
                fail(
                    fmt::format("{} is too short (expected at least {} characters)", brief(instance), node.min_length));
            break;
        case Keyword::Enum:
            if (std::none_of(node.enum_values.begin(), node.enum_values.end(),
                             [&](const Json& v) { return json_equal(v, instance); }))
                fail(brief(instance) + " is not one of " + brief(node.enum_values));
            break;
        case Keyword::Const:
            if (!json_equal(node.const_value, instance)) fail(brief(node.const_value) + " was expected");
            break;
        case Keyword::Minimum:
            // The bound itself is allowed: with a minimum of 5, 5 passes and 4 fails. `maximum` is
            // inclusive in the same way.
            if (instance.is_number() && compare_numbers(instance, node.minimum) < 0)
                fail(brief(instance) + " is less than the minimum of " + brief(node.minimum));
            break;
        case Keyword::Maximum:
            if (instance.is_number() && compare_numbers(instance, node.maximum) > 0)
                fail(brief(instance) + " is greater than the maximum of " + brief(node.maximum));
            break;
        case Keyword::Ref:
            // Stays at the same location, which is why reference cycles must be ruled out
            // beforehand. Keywords beside the $ref are evaluated as well.
            evaluate(node.ref, instance, location, errors);
            break;
    }
}

// Applies to members not named in the `properties` of this same node; names declared in a schema
// reached through $ref still count as extra. The node is complete by now, so it does not matter
// which of the two keywords the schema lists first.
void JsonSchema::Compiled::evaluate_additional(const Node& node, const Json& instance, JsonLocation& location,
                                               std::vector<SchemaValidationError>& errors) const {
    if (!instance.is_object()) return;
    std::vector<std::string> extra;
    for (const auto& item : instance.items()) {
        const std::string& name = item.key();  // not a structured binding: Clang 14 cannot capture one
        const bool declared = std::any_of(node.properties.begin(), node.properties.end(),
                                          [&](const auto& property) { return property.first == name; });
        if (!declared) extra.push_back(name);
    }
    if (extra.empty()) return;
    // A `false` schema gives one error at the object naming all the extra members, instead of a
    // separate "False schema" error at each of them.
    if (is_false_schema(*node.additional_properties)) {
        std::vector<std::string> quoted;
        for (const std::string& name : extra) quoted.push_back(json_quote(name));
        errors.push_back({location, fmt::format("Additional properties are not allowed ({} {} unexpected)",
                                                join(quoted, ", "), extra.size() == 1 ? "was" : "were")});
        return;
    }
    for (const std::string& name : extra) {
        location.emplace_back(name);
        evaluate(*node.additional_properties, instance.at(name), location, errors);
        location.pop_back();
    }
}

void JsonSchema::Compiled::evaluate_items(const Node& node, const Json& instance, JsonLocation& location,
                                          std::vector<SchemaValidationError>& errors) const {
    if (!instance.is_array()) return;
    // The first element not covered by prefixItems, capped at the array's size. With 2 prefix
    // schemas and 5 elements, elements 2 to 4 are checked; without prefixItems it is 0 and all
    // are.
    const std::size_t first = std::min(node.prefix_items.size(), instance.size());
    if (first == instance.size()) return;
    // Here too one error at the array replaces one per element: for 2 prefix schemas and 5
    // elements it expects at most 2 and finds 3 extra.
    if (is_false_schema(*node.items)) {
        errors.push_back({location, fmt::format("Expected at most {} items but found {} extra",
                                                node.prefix_items.size(), instance.size() - first)});
        return;
    }
    for (std::size_t i = first; i < instance.size(); ++i) {
        location.emplace_back(i);
        evaluate(*node.items, instance[i], location, errors);
        location.pop_back();
    }
}

// Everything is built in a local object and stored as pointer to const only when all passes
// succeed. An exception from any of them leaves no half-made schema behind.
JsonSchema::JsonSchema(const Json& schema) {
    auto compiled = std::make_shared<Compiled>();
    compiled->compile(schema, {});
    compiled->resolve_references();
    compiled->refuse_reference_cycles();
    m_compiled = std::move(compiled);
}

std::vector<SchemaValidationError> JsonSchema::validate(const Json& instance) const {
    std::vector<SchemaValidationError> errors;
    JsonLocation location;
    // Node 0 is the root schema, and the empty location is the document's root.
    m_compiled->evaluate(0, instance, location, errors);
    return errors;
}

// Built once, on the first call. The names from ASSERTIONS and ANNOTATIONS come out in sorted
// order within their group, because both containers are sorted.
const std::vector<std::string>& JsonSchema::supported_keywords() {
    static const std::vector<std::string> keywords = [] {
        std::vector<std::string> out = {"$schema", "$id", "$defs"};
        for (const auto& [name, keyword] : ASSERTIONS) out.push_back(name);
        out.insert(out.end(), ANNOTATIONS.begin(), ANNOTATIONS.end());
        return out;
    }();
    return keywords;
}

bool location_less(const JsonLocation& left, const JsonLocation& right) {
    // std::variant orders by alternative first (index before key), then by value; a prefix
    // sorts first, as lexicographical_compare does.
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// Puts the errors at [], [0], [0, "a"] and ["a"] in just that order.
void sort_by_location(std::vector<SchemaValidationError>& errors) {
    std::stable_sort(errors.begin(), errors.end(), [](const SchemaValidationError& a, const SchemaValidationError& b) {
        return location_less(a.location, b.location);
    });
}

}  // namespace corvane
