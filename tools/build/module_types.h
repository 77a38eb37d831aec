#pragma once
// The component types of the game code modules given to the content build,
// so that it can check the templates that name them. Each module is loaded
// into this process through the engine's code loader, as a player loads it
// (signature, interfaces, then its entry, which registers its types); none of
// the game's own code runs beyond that entry. A module stays loaded for the
// rest of the process.
#include <filesystem>
#include <string>
#include <vector>

namespace brio::build {

struct ModuleTypes {
  // Every module listed its types: a component type that is still unknown
  // is a mistake.
  bool complete = false;
  // Why a module's types could not be listed (its templates are then only
  // checked for the framework's types).
  std::vector<std::string> warnings;
};

// Loads `modules`, signed with the key at `signingKey` (both already
// checked by MakeCodeAssets). No modules: not complete, no warnings.
ModuleTypes ListModuleTypes(const std::vector<std::filesystem::path>& modules, const std::filesystem::path& signingKey);

}  // namespace brio::build
