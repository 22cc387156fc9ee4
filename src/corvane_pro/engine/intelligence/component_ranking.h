// Shared steps of the intelligence modules over their weighted components: the total of the
// weighted points and the stable rankings that pick evidence, concerns and the weakest link.
// Pure; any thread.
#pragma once

#include <cstddef>
#include <vector>

#include "corvane_pro/models/intelligence.h"

namespace corvane {

// The compensated sum of every component's weighted points, in component order.
double total_weighted_points(const std::vector<ScoreComponent>& components);
std::vector<double> component_scores(const std::vector<ScoreComponent>& components);
// Component positions by score, highest first; equal scores keep component order.
std::vector<std::size_t> ranked_highest_first(const std::vector<ScoreComponent>& components);
// Component positions by score, lowest first; equal scores keep component order.
std::vector<std::size_t> ranked_lowest_first(const std::vector<ScoreComponent>& components);
// The first component, in component order, among those with the lowest score.
std::size_t weakest_component(const std::vector<ScoreComponent>& components);

}  // namespace corvane
