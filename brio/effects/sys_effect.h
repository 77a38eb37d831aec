#pragma once
// SysEffect: plays visual effects by template name in pooled holders
// (effect_instance.h; the lists instances, name2instances, pool and poll of
// core/named_pool.h). Playing takes an idle holder of the name (the first
// from the front) or makes one, places it, restarts its parts and counts
// down its duration; when that runs out the holder goes back, deactivated,
// under SysEffect's object, to be reused or destroyed after `expire` idle
// seconds (one idle holder examined per frame). With maxCount 1 or more, a
// play that makes a name's effects more than that ends its oldest.
//
// The service is cloned from the built-in template "Core/SysEffect", which
// may set `expire`. Main thread only.
#include <cstdint>
#include <string>

#include <brio/core/mono_singleton.h>
#include <brio/core/named_pool.h>
#include <brio/effects/effect_instance.h>
#include <brio/engine/math/vector3.h>

namespace brio {

class SysEffect : public MonoSingleton<SysEffect>, public NamedPool<EffectInstance> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{.path = "Core/SysEffect", .hideFlags = 0, .resource = true};

  // Seconds an idle holder may wait; negative keeps them for ever.
  float expire = 30.0f;
  // The current level of detail (default 3).
  int32_t lod() const { return lod_; }

  // Free in the world: position, Euler angles (degrees) and scale are the
  // holder's local values.
  EffectInstance* PlayAt(const std::string& name, engine::Vector3 position, engine::Vector3 euler,
                         engine::Vector3 scale, float duration, float time = 0.0f, float speed = 1.0f,
                         int32_t maxCount = -1, float expire = 0.0f);
  EffectInstance* PlayAtAsync(const std::string& name, engine::Vector3 position, engine::Vector3 euler,
                              engine::Vector3 scale, float duration, float time = 0.0f, float speed = 1.0f,
                              int32_t maxCount = -1, float expire = 0.0f);
  // As a child of `parent`, with local values relative to it.
  EffectInstance* PlayAttach(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                             engine::Vector3 euler, engine::Vector3 scale, float duration, float time = 0.0f,
                             float speed = 1.0f, int32_t maxCount = -1, float expire = 0.0f);
  EffectInstance* PlayAttachAsync(const std::string& name, engine::Transform* parent, engine::Vector3 position,
                                  engine::Vector3 euler, engine::Vector3 scale, float duration, float time = 0.0f,
                                  float speed = 1.0f, int32_t maxCount = -1, float expire = 0.0f);

  // Ends a playing effect now; nothing for one that is not playing.
  void DestroyEffect(EffectInstance* instance) { End(instance); }
  // Sets the level of detail and applies it to every playing effect.
  void SetLod(int32_t lod);
  // Destroys every holder, playing and idle.
  void DestroyAllEffects();
  void DestroyAllPools() { DestroyAllIdle(); }

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroying() override;

 private:
  int32_t lod_ = 3;
};

}  // namespace brio
