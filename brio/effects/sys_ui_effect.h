#pragma once
// SysUIEffect: particle effects on top of the user interface, attached to
// UI elements, sorted over their canvas and, on request, clipped by the
// mask that clips the element (so an effect inside a scrolling list is cut
// at the list's edges). Holders are pooled by name exactly as SysEffect's
// (the lists of core/named_pool.h, the per-name limit, the countdown on
// real time, one idle holder examined for expiry per frame); there is no
// level of detail. An idle holder goes once the real time is past the time
// it became idle plus its own expire plus SysUIEffect's.
//
// The service is cloned from the built-in template "Core/SysUIEffect",
// which may set `expire`. Main thread only.
#include <cstdint>
#include <string>

#include <brio/core/mono_singleton.h>
#include <brio/core/named_pool.h>
#include <brio/effects/ui_effect_instance.h>
#include <brio/engine/math/vector3.h>

namespace brio {

class SysUIEffect : public MonoSingleton<SysUIEffect>, public NamedPool<UIEffectInstance> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SysUIEffect", .hideFlags = 0, .resource = true};

  float expire = 30.0f;

  // Under `parent`, with local values relative to it.
  UIEffectInstance* PlayAttach(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                               engine::Vector3 euler, engine::Vector3 scale, float duration, int32_t order = 0,
                               bool clip = false, int32_t maxCount = -1, float expire = 0.0f);
  UIEffectInstance* PlayAttachAsync(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                                    engine::Vector3 euler, engine::Vector3 scale, float duration, int32_t order = 0,
                                    bool clip = false, int32_t maxCount = -1, float expire = 0.0f);

  void DestroyEffect(UIEffectInstance* instance) { End(instance); }
  void DestroyAllEffects();
  void DestroyAllPools() { DestroyAllIdle(); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroying() override;
};

}  // namespace brio
