// Texts from the native host, as answers and as notifications, through the
// bridge and the host message call: whatever they are, the bridge either
// calls the one callback waiting for the text's handle, with the whole
// text, or drops the text; it never crashes, and nothing else changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <brio/core/sys_notify.h>
#include <brio/engine/frame_loop.h>
#include <brio/engine/host/host_messages.h>
#include <brio/engine/log.h>
#include <brio/net/java_bridge.h>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (brio::engine::EngineLog::SetConsoleEcho(false), true);
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  brio::JavaBridge* bridge = brio::JavaBridge::Instance();
  bridge->handle2cb.clear();
  bridge->gen = 10000;  // the same handles every run, so that seeds can answer them
  int64_t first = bridge->gen;
  std::string heard;
  int calls = 0;
  for (int i = 0; i < 3; ++i) {
    bridge->CallJson("probe", "", [&](const std::string& answer) {
      ++calls;
      heard = answer;
    });
  }
  bridge->Response(text);
  Check(calls <= 1);
  Check(bridge->handle2cb.size() == static_cast<size_t>(3 - calls));
  if (calls == 1) {
    Check(heard == text);
    bool answered = false;
    for (int64_t handle = first; handle < first + 3; ++handle) answered |= !bridge->handle2cb.contains(handle);
    Check(answered);
  }
  bridge->Notify(text);
  // The same texts by the host's way in, a frame later.
  brio::engine::SendHostMessage("JavaBridge", "Response", text);
  brio::engine::SendHostMessage("JavaBridge", "Notify", text);
  brio::engine::Engine::Step(0.0f);
  bridge->handle2cb.clear();  // their captures end here
  return 0;
}
