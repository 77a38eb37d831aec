/*
 * Walks a document's blocks depth first and checks component blocks against the registered types.
 * CheckComponents makes one Checker per document, whose Walk hands a named component block to
 * Check; an unknown type goes on to UnknownType, which throws or warns depending on allTypesKnown.
 * An error ends the walk, while warnings pile up in the caller's list.
 */
#include "tools/build/component_check.h"

#include <algorithm>

#include <brio/engine/component_class.h>
#include <brio/engine/error.h>
#include <brio/engine/nearest_name.h>
#include <brio/engine/reflection.h>

namespace brio::build {
namespace {

// Holds references to the document's source and the caller's warnings, so it must not outlive
// either.
class Checker {
 public:
  Checker(const engine::Document& document, bool allTypesKnown, std::vector<std::string>& warnings)
      : source_(document.source), allTypesKnown_(allTypesKnown), warnings_(warnings) {}

  void Walk(const engine::Block& block) {
    // A component block without a name is passed over, but its children are still visited.
    if (block.kind == "component" && !block.name.empty()) Check(block);
    for (const engine::Block& child : block.children) Walk(child);
  }

 private:
  void Check(const engine::Block& block) {
    const engine::ClassInfo* type = engine::FindClass(block.name);
    // A registered class that is not a component type is treated like an unknown name.
    if (type == nullptr || !engine::IsComponentType(*type)) {
      UnknownType(block);
      return;
    }
    std::vector<std::string> settings = engine::ComponentSettingNames(*type);
    for (const auto& [name, value] : block.settings.AsRecord()) {
      if (std::find(settings.begin(), settings.end(), name) != settings.end()) continue;
      throw Error(engine::AtPlace(source_, value.place,
                                  block.name + " has no serialised field " + name + engine::DidYouMean(name, settings)));
    }
  }

  void UnknownType(const engine::Block& block) {
    // Fetched at the first unknown type and kept, so a document without one does not pay for the
    // list.
    if (typeNames_.empty()) typeNames_ = engine::ComponentTypeNames();
    std::string what = "unknown component type '" + block.name + "'" + engine::DidYouMean(block.name, typeNames_);
    if (allTypesKnown_) throw Error(engine::AtPlace(source_, block.place, what + ": neither the framework nor the game modules define it"));
    warnings_.push_back(engine::AtPlace(source_, block.place,
                                        what + ": not the framework's, and no game module given with --module "
                                               "lists its types, so it and its fields are not checked"));
  }

  const std::string& source_;
  bool allTypesKnown_;
  std::vector<std::string>& warnings_;
  std::vector<std::string> typeNames_;
};

}  // namespace

void CheckComponents(const engine::Document& document, bool allTypesKnown, std::vector<std::string>& warnings) {
  Checker checker(document, allTypesKnown, warnings);
  for (const engine::Block& block : document.blocks) checker.Walk(block);
}

}  // namespace brio::build
