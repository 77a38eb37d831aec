/*
 * Delivers a named event to a method registered for the receiving view's class, or else passes it
 * to the next view above through a weakly cached link.
 */
#include <brio/ui/view_base.h>

#include <brio/engine/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/reflection.h>
#include <brio/engine/scene_object.h>

namespace brio {
namespace {

const auto reflectViewBase = engine::Reflect<ViewBase>("ViewBase")
                                 .Base<engine::Behaviour>()
                                 .Field("ValueDefine", &ViewBase::ValueDefine);

}  // namespace

ViewBase* ViewBase::upper() {
  if (auto* cached = static_cast<ViewBase*>(_upper.get())) return cached;
  engine::SceneObject* parent = sceneObject().parent();
  // The search starts at the parent: if a view found itself here, an unhandled event would recurse
  // without end. A null result is searched for again on the next call.
  ViewBase* found = parent != nullptr ? parent->FindInParents<ViewBase>(true) : nullptr;
  _upper = found;
  return found;
}

void ViewBase::OnEvent(const std::string& functionName, std::vector<std::any>&& values) {
  if (functionName.empty()) return;
  auto [info, address] = engine::ClassOfObject(this);
  auto found = info->FindMethod(address, functionName);
  // A static method of that name is no handler, so the event climbs on.
  if (found && !found.member->isStatic) {
    try {
      found.member->Invoke(found.object, values);
    } catch (...) {
      engine::EngineLog::CurrentException();
    }
    return;
  }
  if (ViewBase* above = upper()) above->OnEvent(functionName, std::move(values));
}

}  // namespace brio
