#include <brio/core/notify_message.h>

namespace brio {

NotifyMessage* NotifyMessage::Create(std::string name) {
  NotifyMessage* message = Take<NotifyMessage>();
  message->name_ = std::move(name);
  return message;
}

void NotifyMessage::Dispose() { PoolOf<NotifyMessage>().push_back(this); }

}  // namespace brio
