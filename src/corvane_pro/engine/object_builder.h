// Fast building of the engines' JSON objects: members are appended without the key search
// and without the copies that growing an ordered object costs (its keys are constant, so a
// growing object copies every member). Use only while the keys added are distinct.
// One builder per thread; the object it hands out is a plain value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "corvane_pro/utils/json_io.h"

namespace corvane {

class ObjectBuilder final {
public:
    explicit ObjectBuilder(std::size_t capacity);
    // Continues an existing object, keeping its members.
    ObjectBuilder(Json&& object, std::size_t extra_capacity);

    // Appends a member built in place from value; the key must not be in the object yet.
    template <typename Value>
    ObjectBuilder& add(std::string_view key, Value&& value) {
        members().emplace_back(std::string(key), std::forward<Value>(value));
        return *this;
    }
    // Appends every member of another object (whose keys must be new here too).
    ObjectBuilder& add_all(const Json& object);
    ObjectBuilder& add_all(Json&& object);

    Json take();

private:
    Json::object_t::Container& members();

    Json m_object;
};

}  // namespace corvane
