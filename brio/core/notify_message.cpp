/*
 * Hands out and takes back messages without arguments through the NotifyMessage pool; Create
 * overwrites the name, so a reused message carries nothing stale.
 */
#include <brio/core/notify_message.h>

#include <brio/core/log.h>

namespace brio {

NotifyMessage* NotifyMessage::Create(std::string name) {
  NotifyMessage* message = Take<NotifyMessage>();
  message->name_ = std::move(name);
  return message;
}

void NotifyMessage::Dispose() { Return(this); }

void NotifyMessage::WarnDisposedTwice() const {
  Log::Warn("NotifyMessage.Dispose:", name_, "is in its pool already; the second Dispose is ignored");
}

}  // namespace brio
