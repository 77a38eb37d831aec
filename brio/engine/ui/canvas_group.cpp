/*
 * Combines the settings of nested canvas groups for a given object. The three static queries share
 * one upward walk, ForEachGroup, and differ in what they gather and when they stop it. Nothing is
 * cached, so a changed group shows in the next query.
 */
#include <brio/engine/ui/canvas_group.h>

#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/ui/detail/ui_parts.h>

namespace brio::engine {
namespace {

const auto reflectCanvasGroup = Reflect<CanvasGroup>("CanvasGroup")
                                    .Base<Behaviour>()
                                    .Field("alpha", &CanvasGroup::alpha)
                                    .Field("interactable", &CanvasGroup::interactable)
                                    .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
                                    .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

// Visits the live groups from `object` upwards until one ignores its parents.
template <class Visit>
void ForEachGroup(const SceneObject& object, Visit visit) {
  for (const SceneObject* at = &object; at != nullptr; at = at->parent()) {
    for (std::size_t i = 0; i < at->componentCount(); ++i) {
      auto* group = dynamic_cast<const CanvasGroup*>(at->component(i));
      if (group == nullptr || !group->isLive()) continue;
      // The group that ignores its parents is itself still visited; only those beyond it are left
      // out. An alpha of 0.5 on such a group below one of 0.2 gives 0.5, not 0.1.
      if (!visit(*group) || group->ignoreParentGroups) return;
    }
  }
}

}  // namespace

void CanvasGroup::OnCreate() { detail::AddPart(*this); }
void CanvasGroup::OnDestroying() { detail::RemovePart(*this); }

float CanvasGroup::AlphaAt(const SceneObject& object) {
  float alpha = 1.0f;
  ForEachGroup(object, [&](const CanvasGroup& group) {
    alpha *= group.alpha;
    return true;
  });
  return alpha;
}

bool CanvasGroup::InteractableAt(const SceneObject& object) {
  bool interactable = true;
  // The lambda stores the flag and returns it, so the first false ends the walk and stays as the
  // result. Without any live group the answer remains true.
  ForEachGroup(object, [&](const CanvasGroup& group) { return interactable = group.interactable; });
  return interactable;
}

bool CanvasGroup::BlocksHitsAt(const SceneObject& object) {
  bool blocks = true;
  ForEachGroup(object, [&](const CanvasGroup& group) { return blocks = group.blocksRaycasts; });
  return blocks;
}

}  // namespace brio::engine
