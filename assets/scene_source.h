#pragma once
// Scenes from bundles. A scene file (".scene") is a document whose root
// blocks are `object` blocks, each written like the root of a template;
// loading the scene instantiates them, in order, as the scene's roots.
//
// BundleSceneSource is what the engine's scene loader asks for a scene by
// name: it finds the scene among the registered scene bundles of the asset
// service (the scene's name is its file name without extension).
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene_manager.h"
#include "engine/template.h"

namespace brio {

// The root objects of a scene file; brio::Error naming the file and place
// for anything else.
std::vector<engine::Template> ParseScene(std::string_view text, const std::string& source);

// The file name of an asset path without directory and extension.
std::string SceneNameOf(std::string_view path);

// The builder of the named scene from the scene bundles the asset service
// has registered, or an empty builder when none holds it.
engine::SceneBuilder FindBundleScene(const std::string& sceneName);

}  // namespace brio
