/*
 * Carries an effect holder from creation through cloning to replay. Setup makes the scene object,
 * MakeClone puts the template's clone under it and fills the part lists, and ResetTrails and
 * ApplyTime work on those lists. Scene objects and parts are held weakly, so they are tested
 * before use in case they were destroyed elsewhere. Setup and Drop both raise the generation,
 * which ties a pending load to the holder that requested it.
 */
#include <brio/effects/effect_holder.h>

#include <brio/assets/asset_wrapper.h>
#include <brio/assets/sys_asset.h>
#include <brio/core/transform_kit.h>
#include <brio/engine/scene_director.h>

namespace brio {
namespace {

template <class Part>
void Collect(engine::SceneObject& holder, std::vector<engine::Weak<Part>>& into) {
  into.clear();
  for (Part* part : holder.FindAllInChildren<Part>(true)) into.emplace_back(part);
}

}  // namespace

engine::Transform* EffectHolder::transform() const {
  engine::SceneObject* object = sceneObject();
  return object != nullptr ? &object->transform() : nullptr;
}

// Leaves attach_ and the part lists alone: a reused record relies on Drop having cleared them.
void EffectHolder::Setup(const std::string& name, const char* objectName) {
  name_ = name;
  duration = -1.0f;
  elapsed = 0.0f;
  expire = 0.0f;
  ++generation_;
  auto* object = engine::SceneObject::Create(objectName);
  engine::SceneDirector::KeepAcrossScenes(object);
  sceneObject_ = object;
}

void EffectHolder::Drop() {
  sceneObject_.reset();
  attach_.reset();
  particles.clear();
  animations.clear();
  animators.clear();
  trailRenderers.clear();
  ++generation_;
}

bool EffectHolder::MakeClone(AssetWrapper* handle) {
  engine::SceneObject* holder = sceneObject();
  if (handle == nullptr || holder == nullptr) return false;
  engine::SceneObject* clone = handle->Clone();
  if (clone == nullptr) return false;
  TransformKit::SetParent(&clone->transform(), &holder->transform());
  attach_ = clone;
  Collect(*holder, particles);
  Collect(*holder, animations);
  Collect(*holder, animators);
  Collect(*holder, trailRenderers);
  // Called last, so an override finds the clone attached and the lists filled.
  OnCollected(*holder);
  return true;
}

void EffectHolder::CloneWhenLoaded(engine::Weak<engine::Component> service, std::function<void()> cloned) {
  // Copied at request time: if it was 3, a Drop and a new Setup make generation_ 5, and the late
  // answer is ignored.
  const uint64_t holder = generation_;
  SysAsset::Instance()->LoadAssetAsync(
      name_,
      [this, holder, service, cloned = std::move(cloned)](const AssetLoadResult& result) {
        // Records live as long as their service; an answer for an earlier
        // holder of this record is stale.
        if (!service || holder != generation_) return;
        // The attach test means two requests for the same holder still make one clone.
        if (result.asset == nullptr || sceneObject() == nullptr || attach() != nullptr) return;
        if (MakeClone(result.asset)) cloned();
      },
      engine::AssetKind::Template, std::any(this), LoaderPriority::Normal);
}

void EffectHolder::ResetTrails() {
  engine::Transform* own = transform();
  if (own == nullptr) return;
  const engine::Vector3 here = own->position();
  for (auto& trail : trailRenderers) {
    if (!trail) continue;
    for (int32_t i = 0; i < trail->positionCount(); ++i) trail->SetPosition(i, here);
  }
}

void EffectHolder::ApplyTime(float value) {
  if (sceneObject() == nullptr) return;
  for (auto& system : particles) {
    if (!system) continue;
    system->Simulate(value, true, true);
    system->Play();
  }
  for (auto& player : animations) {
    if (!player) continue;
    for (engine::AnimationState& state : player->states()) state.time = value;
  }
  for (auto& animator : animators) {
    if (!animator) continue;
    animator->logWarnings = false;
    animator->set_playbackTime(value);
  }
}

bool EffectHolder::Update(float deltaTime) {
  if (sceneObject() == nullptr) return false;
  // An open-ended play leaves elapsed unchanged.
  if (duration < 0.0f) return true;
  elapsed += deltaTime;
  // With a duration of 1 and steps of 0.5, the second call reaches 1 and returns false; a duration
  // of 0 ends on the first call.
  return elapsed < duration;
}

}  // namespace brio
