#pragma once
// Scenes from bundles: what the engine's scene loader asks for a scene by
// name. The scene is looked up among the scene bundles the asset service
// has registered (a scene's name is its file name without extension, see
// scene_document.h).
#include <string>

#include <brio/engine/scene_director.h>

namespace brio {

// The builder of the named scene, or an empty builder when no registered
// scene bundle holds it.
engine::SceneBuilder FindBundleScene(const std::string& sceneName);

}  // namespace brio
