/*
 * Offers a named method call to each component of an object by looking it up in its class table.
 */
#include <brio/engine/send_message.h>

#include <brio/engine/reflection.h>
#include <brio/engine/weak.h>

namespace brio::engine {

std::size_t SendMessage(SceneObject& object, std::string_view method, std::vector<std::any> args) {
  std::size_t received = 0;
  // A receiver may destroy the object, so the link is tested before each look at its components.
  Weak<SceneObject> link(&object);
  for (std::size_t i = 0; link.alive() && i < object.componentCount(); ++i) {
    auto [info, address] = ClassOfObject(object.component(i));
    auto found = info->FindMethod(address, method);
    if (!found || found.member->isStatic) continue;
    std::vector<std::any> call = args;  // each receiver gets the arguments as sent
    found.member->Invoke(found.object, call);
    ++received;
  }
  return received;
}

}  // namespace brio::engine
