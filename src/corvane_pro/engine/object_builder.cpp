/*
 * Grows a JSON object by writing straight into the vector beneath its ordered map, so no step
 * checks for an existing key: adding one twice leaves two members under the same name.
 */
#include "corvane_pro/engine/object_builder.h"

#include <utility>

namespace corvane {

namespace {

Json::object_t::Container& members_of(Json& object) {
    // ordered_map is a vector of pairs: appending to it directly skips the linear key search.
    return static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
}

}  // namespace

ObjectBuilder::ObjectBuilder(std::size_t capacity) : m_object(Json::object()) { members_of(m_object).reserve(capacity); }

// The size is read from m_object because the move has already emptied the parameter.
ObjectBuilder::ObjectBuilder(Json&& object, std::size_t extra_capacity) : m_object(std::move(object)) {
    members_of(m_object).reserve(m_object.size() + extra_capacity);
}

ObjectBuilder& ObjectBuilder::add_all(const Json& object) {
    auto& target = members_of(m_object);
    for (auto it = object.begin(); it != object.end(); ++it) target.emplace_back(it.key(), *it);
    return *this;
}

ObjectBuilder& ObjectBuilder::add_all(Json&& object) {
    auto& target = members_of(m_object);
    for (auto& member : members_of(object)) target.emplace_back(member.first, std::move(member.second));
    return *this;
}

Json::object_t::Container& ObjectBuilder::members() { return members_of(m_object); }

// Ends the builder's use: the moved-from value is no longer an object, so a later add would throw
// in get_ref.
Json ObjectBuilder::take() { return std::move(m_object); }

}  // namespace corvane
