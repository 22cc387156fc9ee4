/*
 * Sums and ranks weighted components without changing them. The rankings sort a list of positions
 * instead of the components, so callers can look up names and explanations by index and no text is
 * copied.
 */
#include "corvane_pro/engine/intelligence/component_ranking.h"

#include <algorithm>
#include <numeric>

#include "corvane_pro/utils/numeric.h"

namespace corvane {

namespace {

std::vector<std::size_t> positions(std::size_t count) {
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    return order;
}

}  // namespace

double total_weighted_points(const std::vector<ScoreComponent>& components) {
    ExactSum total;
    for (const ScoreComponent& component : components) total.add(component.weighted_points());
    return total.value();
}

std::vector<double> component_scores(const std::vector<ScoreComponent>& components) {
    std::vector<double> scores;
    scores.reserve(components.size());
    for (const ScoreComponent& component : components) scores.push_back(component.score);
    return scores;
}

std::vector<std::size_t> ranked_highest_first(const std::vector<ScoreComponent>& components) {
    std::vector<std::size_t> order = positions(components.size());
    // The strict comparison leaves ties to the stable sort: scores 70, 85, 70 give positions 1, 0,
    // 2 here and 0, 2, 1 in the lowest-first ranking, which is therefore not simply this one
    // reversed.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return components[a].score > components[b].score; });
    return order;
}

std::vector<std::size_t> ranked_lowest_first(const std::vector<ScoreComponent>& components) {
    std::vector<std::size_t> order = positions(components.size());
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return components[a].score < components[b].score; });
    return order;
}

std::size_t weakest_component(const std::vector<ScoreComponent>& components) {
    const auto weakest =
        std::min_element(components.begin(), components.end(),
                         [](const ScoreComponent& a, const ScoreComponent& b) { return a.score < b.score; });
    // An empty list gives 0, which is no valid position, so callers must pass at least one
    // component.
    return static_cast<std::size_t>(weakest - components.begin());
}

}  // namespace corvane
