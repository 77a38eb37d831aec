/*
 * Turns templates into live hierarchies and live hierarchies back into templates. Spawn makes an
 * inactive root, lets a Builder create every object and component, and has it set fields only
 * afterwards, so that a field can refer to an anchor further down the tree. The root then gets its
 * stored active state. Capture also takes two steps: a Capturer numbers every object and
 * component, then writes them out with links expressed through those numbers. Clone feeds the
 * result of Capture straight to Spawn.
 */
#include <brio/engine/spawn.h>

#include <fmt/format.h>

#include <memory>
#include <unordered_map>

#include <brio/engine/component_class.h>
#include <brio/engine/error.h>
#include <brio/engine/log.h>
#include <brio/engine/nearest_name.h>
#include <brio/engine/reflection.h>
#include <brio/engine/value_codec.h>

namespace brio::engine {

namespace {

// The setting of a behaviour's enabled flag, beside its serialised fields.
constexpr const char* kEnabled = "enabled";

[[noreturn]] void FailAt(const std::string& source, SourcePlace place, const std::string& what) {
  throw Error(AtPlace(source, place, what));
}

// Build must have finished for the whole tree before SetFields runs. The builder keeps a reference
// to the source name and pointers into the template, so both must outlive it.
class Builder {
 public:
  explicit Builder(const std::string& source) : source_(source) {}

  void Build(const ObjectTemplate& templ, SceneObject& object) {
    // If an anchor occurs twice, the target built later replaces the earlier one.
    if (!templ.anchor.empty()) anchors_[templ.anchor] = &object;
    object.set_layer(templ.layer);
    Transform& transform = object.transform();
    transform.set_localPosition(templ.position);
    transform.set_localRotation(templ.rotation);
    transform.set_localScale(templ.scale);
    for (const ComponentTemplate& component : templ.components) Attach(component, object);
    for (const ObjectTemplate& childTemplate : templ.children) {
      SceneObject* child = SceneObject::Create(childTemplate.name, &object);
      child->set_ownActive(childTemplate.active);  // the root is still inactive: no hooks run yet
      Build(childTemplate, *child);
    }
  }

  void SetFields() {
    ReadContext context(source_);
    // Each target is handed out as an Object*, whatever its real class; an anchor that was not
    // recorded gives an empty any.
    context.resolve = [this](const std::string& anchor) -> std::any {
      auto found = anchors_.find(anchor);
      return found == anchors_.end() ? std::any() : std::any(found->second);
    };
    for (const Pending& pending : pending_) {
      for (const auto& [name, value] : pending.templ->fields.AsRecord()) {
        // Only behaviours have this flag; on other components the name goes through the ordinary
        // field lookup below and is warned about if the class has no such field.
        if (name == kEnabled && pending.behaviour != nullptr) {
          context.Enter(name);
          bool enabled = true;
          Codec<bool>::Read(value, enabled, context);
          context.Leave();
          pending.behaviour->set_enabled(enabled);  // the hierarchy is inactive: no hooks yet
          continue;
        }
        auto field = pending.info->FindField(pending.object, name);
        if (!field || field.member->codec == nullptr) {
          EngineLog::Write(LogType::Warning,
                           AtPlace(source_, value.place,
                                   fmt::format("{} has no serialised field {}{}; it is ignored", pending.info->name(), name,
                                               DidYouMean(name, ComponentSettingNames(*pending.info)))));
        }
      }
      ReadFields(*pending.info, pending.object, pending.templ->fields, context);
    }
  }

 private:
  // A component whose fields wait for SetFields; behaviour is null when the component is not a
  // Behaviour.
  struct Pending {
    const ClassInfo* info;
    void* object;
    const ComponentTemplate* templ;
    Behaviour* behaviour;
  };

  void Attach(const ComponentTemplate& templ, SceneObject& object) {
    const ClassInfo* info = FindClass(templ.type);
    if (info == nullptr) {
      FailAt(source_, templ.place,
             fmt::format("unknown component type '{}'{}", templ.type, DidYouMean(templ.type, ComponentTypeNames())));
    }
    std::unique_ptr<Component> owned;
    // Rethrown through FailAt so that the message carries the place of the component's block.
    try {
      owned = NewComponent(*info);
    } catch (const Error& error) {
      FailAt(source_, templ.place, error.what());
    }
    // Taken before the move, which leaves owned null.
    Component* attached = owned.get();
    object.AttachComponent(std::move(owned));
    if (!templ.anchor.empty()) anchors_[templ.anchor] = attached;
    // Fields are set through the class's own table, at the object's own address.
    pending_.push_back({info, dynamic_cast<void*>(attached), &templ, dynamic_cast<Behaviour*>(attached)});
  }

  const std::string& source_;
  std::unordered_map<std::string, Object*> anchors_;
  std::vector<Pending> pending_;
};

class Capturer {
 public:
  explicit Capturer(SceneObject& root) {
    // Numbers the whole tree before anything is written, so a link to an object later in the tree
    // already finds its anchor.
    Name(root);
    context_.allowExternal = true;
    // A target outside the captured tree has no entry and yields nullopt. The lambda holds this,
    // so the capturer must stay where it was constructed.
    context_.anchorOf = [this](const std::any& target) -> std::optional<std::string> {
      const auto* object = std::any_cast<Object*>(&target);
      if (object == nullptr) return std::nullopt;
      auto found = anchors_.find(*object);
      if (found == anchors_.end()) return std::nullopt;
      return found->second;
    };
  }

  ObjectTemplate Take(SceneObject& object) {
    ObjectTemplate templ;
    templ.name = object.name();
    templ.anchor = anchors_.at(&object);
    templ.active = object.ownActive();
    templ.layer = object.layer();
    templ.position = object.transform().localPosition();
    templ.rotation = object.transform().localRotation();
    templ.scale = object.transform().localScale();
    for (size_t i = 0; i < object.componentCount(); ++i) {
      Component* component = object.component(i);
      // typeid on the dereferenced pointer gives the component's actual class, not Component.
      const ClassInfo& info = ClassFor(typeid(*component));
      // Refused here because Builder::Attach can recreate a component only by looking its type
      // name up.
      if (!info.registered()) {
        throw Error("the component type " + info.displayName() + " on '" + object.name() +
                    "' is not registered and cannot be copied");
      }
      void* address = dynamic_cast<void*>(component);
      DataNode fields = WriteFields(info, address, context_);
      auto* behaviour = dynamic_cast<Behaviour*>(component);
      // Written only when false; without the setting, SetFields leaves the new behaviour's flag as
      // it was constructed.
      if (behaviour != nullptr && !behaviour->enabled()) fields.Set(kEnabled, DataNode::Bool(false));
      templ.components.push_back({info.name(), anchors_.at(component), std::move(fields), {}});
    }
    for (size_t i = 0; i < object.childCount(); ++i) templ.children.push_back(Take(*object.child(i)));
    return templ;
  }

 private:
  void Name(SceneObject& object) {
    // The size is read before the new entry is inserted, so numbering starts at 1: a root with two
    // components and one child gets 1, the components 2 and 3, the child 4.
    anchors_[&object] = std::to_string(anchors_.size() + 1);
    for (size_t i = 0; i < object.componentCount(); ++i) {
      anchors_[object.component(i)] = std::to_string(anchors_.size() + 1);
    }
    for (size_t i = 0; i < object.childCount(); ++i) Name(*object.child(i));
  }

  std::unordered_map<const Object*, std::string> anchors_;
  WriteContext context_;
};

}  // namespace

SceneObject* Spawn(const Template& templ, SceneObject* parent) {
  SceneObject* root = SceneObject::Create(templ.root.name, parent);
  root->set_ownActive(false);
  try {
    Builder builder(templ.source);
    builder.Build(templ.root, *root);
    builder.SetFields();
  } catch (...) {
    DestroyNow(root);
    throw;
  }
  // A root stored as inactive stays inactive, and its hooks wait until it is activated.
  root->set_ownActive(templ.root.active);
  return root;
}

Template Capture(SceneObject& root) {
  Capturer capturer(root);
  return Template{"copy of " + root.name(), capturer.Take(root)};
}

// The captured template is a temporary that lives until Spawn returns, which keeps the builder's
// pointers into it valid. With a null parent the copy becomes a root of the active scene, even if
// the original has a parent.
SceneObject* Clone(SceneObject& original, SceneObject* parent) { return Spawn(Capture(original), parent); }

}  // namespace brio::engine
