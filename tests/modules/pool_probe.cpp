// A game module for the tests of per-process state: it uses the pooled
// list and the message pools from its own copy of their header templates.
#include <cstdint>

#include <brio/core/better_list.h>
#include <brio/core/notify_message.h>

extern "C" {

// Grows a list of int64_t to a 64-element array, files it in the pool and
// returns the array's address.
__attribute__((visibility("default"))) const void* PoolProbeFileArray() {
  brio::BetterList<int64_t> list;
  for (int64_t i = 0; i < 33; ++i) list.Add(i);
  const void* array = list.buffer().data();
  list.Release();
  return array;
}

// Disposes a fresh typed message into its pool and returns its address.
__attribute__((visibility("default"))) const void* PoolProbeDisposeMessage() {
  auto* message = brio::NotifyMessageT1<int64_t>::Create("MsgOnProbe", 1);
  message->Dispose();
  return message;
}
}
