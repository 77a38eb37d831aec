#pragma once
// Scene files (".scene"): a document whose root blocks are `object` blocks,
// each written like the root of a template; loading the scene instantiates
// them, in order, as the scene's roots.
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/template.h>

namespace brio {

// The root objects of a scene file; brio::Error naming the file and place
// for anything else.
std::vector<engine::Template> ParseScene(std::string_view text, const std::string& source);

// The scene name of an asset path: its file name without extension.
std::string SceneNameOf(std::string_view path);

}  // namespace brio
