#include <brio/audio/audio_channel.h>

#include <algorithm>
#include <cmath>

#include <brio/core/transform_kit.h>
#include <brio/engine/object.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio {
namespace {

// The per-clip lists of every channel come from one pool and go back to it
// when a clip has no playing instance left.
std::vector<BetterList<AudioInstance*>*>& ListPool() {
  static auto* pool = new std::vector<BetterList<AudioInstance*>*>();
  return *pool;
}

BetterList<AudioInstance*>* TakeList() {
  auto& pool = ListPool();
  if (pool.empty()) return new BetterList<AudioInstance*>();
  BetterList<AudioInstance*>* list = pool.back();
  pool.pop_back();
  return list;
}

void ReturnList(BetterList<AudioInstance*>* list) {
  list->Clear();
  ListPool().push_back(list);
}

}  // namespace

AudioChannel::AudioChannel(engine::Transform* parent, int32_t limit) : transform(parent), maxCount(limit) {}

AudioChannel::~AudioChannel() {
  for (auto& [name, list] : name2instances) ReturnList(list);
}

AudioChannel& AudioChannel::SetMute(bool value) {
  mute_ = value;
  for (AudioInstance* instance : instances) instance->SetMute(value);
  return *this;
}

AudioChannel& AudioChannel::SetVolume(float value) {
  volume_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
  for (AudioInstance* instance : instances) instance->SetVolume(volume_);
  return *this;
}

AudioInstance* AudioChannel::NewInstance(const std::string& name) {
  if (!spare_.empty()) {
    AudioInstance* record = spare_.back();
    spare_.pop_back();
    record->Setup(this, name);
    return record;
  }
  records_.push_back(std::unique_ptr<AudioInstance>(new AudioInstance(this, name)));
  return records_.back().get();
}

void AudioChannel::Drop(AudioInstance* instance) {
  instance->sceneObject_.reset();
  instance->audioSource_.reset();
  ++instance->loadSerial_;
  spare_.push_back(instance);
}

AudioInstance* AudioChannel::Pop(const std::string& name, bool spatialBlend) {
  for (int32_t i = 0; i < pool.Count(); ++i) {
    AudioInstance* instance = pool[i];
    if (instance->name != name) continue;
    pool.RemoveAt(i);
    if (engine::SceneObject* object = instance->sceneObject()) {
      object->set_ownActive(true);
      instance->SetSpatialBlend(spatialBlend);
      TransformKit::SetParent(&object->transform(), nullptr);
      return instance;
    }
    // Its object went with something it was under; make a new one instead.
    Drop(instance);
    break;
  }
  AudioInstance* instance = NewInstance(name);
  instance->SetSpatialBlend(spatialBlend);
  return instance;
}

void AudioChannel::Push(AudioInstance* instance) {
  engine::SceneObject* object = instance->sceneObject();
  if (object == nullptr) {
    Drop(instance);
    return;
  }
  instance->Mark();
  object->set_ownActive(false);
  object->transform().SetParent(transform, true);
  pool.Add(instance);
}

void AudioChannel::AddInstance(AudioInstance* instance, int32_t insCount) {
  auto found = name2instances.find(instance->name);
  if (found == name2instances.end()) found = name2instances.emplace(instance->name, TakeList()).first;
  BetterList<AudioInstance*>* list = found->second;
  instances.Add(instance);
  list->Add(instance);
  if (insCount > 0 && list->Count() > insCount) DestroyAudio((*list)[0]);
  if (maxCount >= 1 && instances.Count() > maxCount) DestroyAudio(instances[0]);
}

void AudioChannel::Attach(AudioInstance* instance, engine::Transform* parent) {
  if (engine::Transform* own = instance->transform()) TransformKit::SetParent(own, parent != nullptr ? parent : transform);
}

AudioInstance* AudioChannel::Play(const std::string& name, bool loop, float fadein, float volume, int32_t insCount,
                                  float expire) {
  AudioInstance* instance = Pop(name, false);
  instance->Play(loop, fadein, volume, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAsync(const std::string& name, bool loop, float fadein, float volume,
                                       int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, false);
  instance->PlayAsync(loop, fadein, volume, expire);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAt(const std::string& name, engine::Vector3 position, bool loop, float fadein,
                                    float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->Play(loop, fadein, volume, expire);
  if (engine::Transform* own = instance->transform()) own->set_localPosition(position);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAtAsync(const std::string& name, engine::Vector3 position, bool loop, float fadein,
                                         float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->PlayAsync(loop, fadein, volume, expire);
  if (engine::Transform* own = instance->transform()) own->set_localPosition(position);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAttach(const std::string& name, engine::Transform* parent, bool loop, float fadein,
                                        float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->Play(loop, fadein, volume, expire);
  Attach(instance, parent);
  AddInstance(instance, insCount);
  return instance;
}

AudioInstance* AudioChannel::PlayAttachAsync(const std::string& name, engine::Transform* parent, bool loop,
                                             float fadein, float volume, int32_t insCount, float expire) {
  AudioInstance* instance = Pop(name, true);
  instance->PlayAsync(loop, fadein, volume, expire);
  Attach(instance, parent);
  AddInstance(instance, insCount);
  return instance;
}

void AudioChannel::PauseAllAudios() {
  for (AudioInstance* instance : instances) instance->Pause();
}

void AudioChannel::ResumeAllAudios() {
  for (AudioInstance* instance : instances) instance->Resume();
}

void AudioChannel::DestroyAudio(AudioInstance* instance) {
  if (instance == nullptr || !instances.Remove(instance)) return;
  auto found = name2instances.find(instance->name);
  if (found != name2instances.end()) {
    found->second->Remove(instance);
    if (found->second->Count() == 0) {
      ReturnList(found->second);
      name2instances.erase(found);
    }
  }
  Push(instance);
}

void AudioChannel::DestroyAllAudios() {
  for (AudioInstance* instance : instances) {
    engine::Destroy(instance->sceneObject());
    Drop(instance);
  }
  instances.Clear();
  for (auto& [name, list] : name2instances) ReturnList(list);
  name2instances.clear();
  DestroyAllPools();
}

void AudioChannel::DestroyAllPools() {
  for (AudioInstance* instance : pool) {
    engine::Destroy(instance->sceneObject());
    Drop(instance);
  }
  pool.Clear();
  poll = 0;
}

void AudioChannel::Update(float deltaTime, float expire) {
  for (int32_t i = 0; i < instances.Count();) {
    AudioInstance* instance = instances[i];
    if (instance->Update(deltaTime)) {
      ++i;
    } else {
      DestroyAudio(instance);
    }
  }
  if (expire < 0.0f) return;
  if (poll >= pool.Count()) {
    poll = 0;
    return;
  }
  AudioInstance* idle = pool[poll];
  if (engine::Time::realtimeSinceStartup() > idle->unusedTime() + expire) {
    engine::Destroy(idle->sceneObject());
    pool.RemoveAt(poll);
    Drop(idle);
  } else {
    ++poll;
  }
}

}  // namespace brio
