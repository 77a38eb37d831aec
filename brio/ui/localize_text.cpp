/*
 * Fills a label with the text found by table and key. OnCreate fills it once and then subscribes
 * to language changes, each of which runs Localize again, until OnDestroying removes the listener.
 * One template serves both label kinds.
 */
#include <brio/ui/localize_text.h>

#include <brio/core/transform_kit.h>
#include <brio/engine/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>
#include <brio/ui/localization.h>

namespace brio {
namespace {

// Where an object sits, from its root: "Window/Panel/Title".
std::string PlaceOf(engine::SceneObject& object) {
  engine::SceneObject& top = object.root();
  std::string below = TransformKit::GetPath(&top.transform(), &object.transform());
  // The path is empty when the object is itself the root; its name alone is then the place.
  return below.empty() ? top.name() : top.name() + "/" + below;
}

}  // namespace

// Each class names its label field in its own way.
struct LocalizedLabelFields {
  template <class Component>
  static void Describe(const char* name, const char* labelField) {
    // The label field is private, and this struct reaches it as a friend of the template.
    engine::Reflect<Component>(name)
        .template Base<engine::Behaviour>()
        .Field("type", &Component::type)
        .Field("key", &Component::key)
        .Field(labelField, &Component::label_);
  }
};

template <class Label>
Label* LocalizedLabel<Label>::meta() {
  // The found label is cached weakly; once it is gone, the object is searched again, and the
  // result may be null.
  if (Label* cached = label_.get()) return cached;
  label_ = sceneObject().template Find<Label>();
  return label_.get();
}

template <class Label>
void LocalizedLabel<Label>::Localize() {
  Label* label = meta();
  if (label == nullptr || key.empty()) return;
  label->text = PostLocalize(Localization::Get(type, key));
  // Tested after PostLocalize, so a hook that returns an empty text is also reported as not found.
  if (!label->text.empty()) return;
  engine::EngineLog::Write(engine::LogType::Error, "Localization [<color=red>" + type + "</color> - <color=red>" + key +
                                                       "</color>] not found, path: <color=green>" +
                                                       PlaceOf(sceneObject()) + "</color>");
}

template <class Label>
void LocalizedLabel<Label>::OnCreate() {
  Localize();
  // The listener holds only a weak reference, so a call that comes after the component is gone
  // does nothing.
  engine::Weak<LocalizedLabel> self(this);
  listener_ = Localization::onLocalize().AddListener([self] {
    if (LocalizedLabel* live = self.get()) live->Localize();
  });
}

template <class Label>
void LocalizedLabel<Label>::OnDestroying() {
  Localization::onLocalize().RemoveListener(listener_);
}

// The member bodies are in this source file, so each label kind needs its instantiation here or
// users of it fail to link.
template class LocalizedLabel<engine::Text>;
template class LocalizedLabel<engine::RichText>;

namespace {

// Registers both classes during static initialization; the closing true only gives the constant
// its value.
const bool registered = (LocalizedLabelFields::Describe<LocalizeText>("LocalizeText", "meta_"),
                         LocalizedLabelFields::Describe<LocalizeTextPro>("LocalizeTextPro", "metaImpl"), true);

}  // namespace

}  // namespace brio
