#pragma once
// Field serialisation of weak links (Weak<T>) to scene objects and
// components. Inside a template a link is a reference to the anchor of an
// object or component of the same hierarchy (`target: *panel`). A live
// hierarchy captured for cloning keeps links that point outside it as they
// are; every other writer refuses them.
#include <string>

#include <brio/engine/reflection.h>
#include <brio/engine/value_codec.h>
#include <brio/engine/weak.h>

namespace brio::engine {

template <class T>
struct Codec<Weak<T>> {
  static DataNode Write(Weak<T>& link, WriteContext& context) {
    T* target = link.get();
    if (target == nullptr) return DataNode();
    Object* object = target;
    if (context.anchorOf) {
      if (auto anchor = context.anchorOf(std::any(object))) return DataNode::MakeReference(*anchor);
    }
    if (context.allowExternal) return DataNode::MakeExternal(std::any(Weak<Object>(object)));
    throw Error("a link to '" + object->name() + "' outside the hierarchy cannot be written");
  }

  static void Read(const DataNode& node, Weak<T>& link, ReadContext& context) {
    if (node.isNull()) {
      link.reset();
      return;
    }
    if (node.kind() != DataNode::Kind::Reference) context.Expected(node, "a reference");
    const DataNode::Reference& reference = node.AsReference();
    Object* object = nullptr;
    if (const auto* external = std::any_cast<Weak<Object>>(&reference.external)) {
      object = external->get();  // a link out of a cloned hierarchy; may have died since
    } else {
      std::any target = context.resolve ? context.resolve(reference.anchor) : std::any();
      if (const auto* found = std::any_cast<Object*>(&target)) object = *found;
      if (object == nullptr) context.Fail(node, "the reference *" + reference.anchor + " names nothing in this hierarchy");
    }
    T* typed = dynamic_cast<T*>(object);
    if (object != nullptr && typed == nullptr) {
      auto [info, address] = ClassOfObject(object);
      (void)address;
      context.Fail(node, "the reference *" + reference.anchor + " is a " + info->displayName() + ", not a " +
                             ClassOf<T>().displayName());
    }
    link = Weak<T>(typed);
  }
};

}  // namespace brio::engine
