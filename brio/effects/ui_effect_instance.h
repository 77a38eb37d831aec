#pragma once
// UIEffectInstance: one holder of SysUIEffect, named "UIEffectInstance".
// Its clone is moved to the user-interface layer (5) and its renderers are
// collected with the other parts. Every play binds the holder's
// UIEffectAdapter (sorting over the canvas, clipping by the mask), resets
// the trails and restarts the parts at 0. An idle holder's expiry counts
// from the moment it became idle plus its own `expire`.
#include <cstdint>
#include <vector>

#include <brio/effects/effect_holder.h>
#include <brio/engine/effects/effect_renderer.h>
#include <brio/engine/effects/property_block.h>

namespace brio {

class SysUIEffect;

class UIEffectInstance final : public EffectHolder {
 public:
  // The shader property through which the clip rectangle reaches the renderers.
  static constexpr const char* kClipRect = "_ClipRect";

  SysUIEffect* owner() const { return owner_; }
  std::vector<engine::Weak<engine::EffectRenderer>> renderers;
  engine::PropertyBlock block;
  int32_t order = 0;  // sorting offset over the canvas
  bool clip = false;  // clipped by the element's mask

  void Play(float duration, int32_t order, bool clip, float expire);
  // Starts at 0 once the clone is made.
  void PlayAsync(float duration, int32_t order, bool clip, float expire);
  UIEffectInstance& SetTime(float value);
  // Every collected renderer's sorting order.
  void SetSortingOrder(int32_t order);
  // (xMin, yMin, xMax, yMax) in world space, into the block, and the block
  // onto every collected renderer.
  void SetClipRect(engine::Float4 rect);
  void Destroy();
  // unusedTime = now + expire.
  void Mark();

  // For the pool.
  void Setup(SysUIEffect* owner, const std::string& name);
  void Idle() { Mark(); }

 private:
  void Start(float duration, int32_t order, bool clip, float expire);
  void Restart();
  void OnCollected(engine::SceneObject& holder) override;

  SysUIEffect* owner_ = nullptr;
};

}  // namespace brio
