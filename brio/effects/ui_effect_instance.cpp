/*
 * A play stores its settings, makes sure a clone exists, then binds the adapter and restarts the
 * parts. The adapter calls back into SetSortingOrder and SetClipRect, which write to the collected
 * renderers, so collecting has to come before Restart.
 */
#include <brio/effects/ui_effect_instance.h>

#include <brio/assets/sys_asset.h>
#include <brio/core/transform_kit.h>
#include <brio/effects/sys_ui_effect.h>
#include <brio/effects/ui_effect_adapter.h>
#include <brio/engine/time.h>

namespace brio {
namespace {

// The engine's user-interface layer.
constexpr int32_t kUILayer = 5;

}  // namespace

void UIEffectInstance::Setup(SysUIEffect* owner, const std::string& templateName) {
  EffectHolder::Setup(templateName, "UIEffectInstance");
  owner_ = owner;
  renderers.clear();
  block.Clear();
  order = 0;
  clip = false;
}

void UIEffectInstance::OnCollected(engine::SceneObject& holder) {
  // Reads attach(), so the clone has to be attached before the parts are collected.
  TransformKit::SetLayer(&attach()->transform(), kUILayer);
  renderers.clear();
  for (engine::EffectRenderer* part : holder.FindAllInChildren<engine::EffectRenderer>(true)) renderers.emplace_back(part);
}

void UIEffectInstance::Start(float playDuration, int32_t sortingOffset, bool clipped, float expireSeconds) {
  duration = playDuration;
  elapsed = 0.0f;
  // Kept in fields because an asynchronous play reads them only later, when Restart runs after the
  // load.
  order = sortingOffset;
  clip = clipped;
  expire = expireSeconds;
}

void UIEffectInstance::Restart() {
  engine::SceneObject* holder = sceneObject();
  if (holder == nullptr) return;
  auto* adapter = holder->Find<UIEffectAdapter>();
  // Added on the first play only; later plays find the same adapter and bind it again.
  if (adapter == nullptr) adapter = holder->Attach<UIEffectAdapter>();
  adapter->Bind(this, order, clip);
  ResetTrails();
  SetTime(0.0f);
}

void UIEffectInstance::Play(float playDuration, int32_t sortingOffset, bool clipped, float expireSeconds) {
  Start(playDuration, sortingOffset, clipped, expireSeconds);
  if (attach() == nullptr) MakeClone(SysAsset::Instance()->LoadAsset(name(), engine::AssetKind::Template));
  Restart();
}

void UIEffectInstance::PlayAsync(float playDuration, int32_t sortingOffset, bool clipped, float expireSeconds) {
  Start(playDuration, sortingOffset, clipped, expireSeconds);
  if (attach() != nullptr) {
    Restart();
    return;
  }
  CloneWhenLoaded(owner_, [this] { Restart(); });
}

UIEffectInstance& UIEffectInstance::SetTime(float value) {
  ApplyTime(value);
  return *this;
}

void UIEffectInstance::SetSortingOrder(int32_t sortingOrder) {
  for (auto& renderer : renderers) {
    // Each live renderer gets the same value, which overwrites any differences in order that the
    // template had between them.
    if (renderer) renderer->sortingOrder = sortingOrder;
  }
}

void UIEffectInstance::SetClipRect(engine::Float4 rect) {
  // The block is a member, so the rectangle stays in it until the next call or Setup replaces or
  // clears it.
  block.SetVector(kClipRect, rect);
  for (auto& renderer : renderers) {
    if (renderer) renderer->SetPropertyBlock(block);
  }
}

void UIEffectInstance::Destroy() { owner_->DestroyEffect(this); }

// The holder's own expire is included in the mark: idle at 100 s with expire 5 gives 105.
void UIEffectInstance::Mark() { unusedTime_ = engine::Time::realtimeSinceStartup() + expire; }

}  // namespace brio
