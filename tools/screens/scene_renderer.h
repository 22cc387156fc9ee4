// Renders one scene offscreen: shows it (in the main window for a screen, on its own for a
// window), puts it in its open state, and writes the picture, with every open popup and
// help card painted where it stands, and the list of visible widgets beside it. GUI thread.
#pragma once

#include <filesystem>
#include <string>

#include "scene.h"

namespace corvane::screens {

struct RenderOptions {
    std::filesystem::path out;
    int scale_to_width = 0;  // > 0: pictures are scaled down to this width, no widget list
};

struct SceneResult {
    int widgets = 0;
    int misfits = 0;
    std::string first_problem;  // "{object or class}: {problem}" of the first misfit
};

SceneResult render_scene(const Scene& scene, SceneContext& context, const RenderOptions& options);

// "{name}-{W}x{H}": the base name of a scene's files.
std::string scene_file_stem(const std::string& name, QSize size);

}  // namespace corvane::screens
