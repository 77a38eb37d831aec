// Scene text from a downloaded scene bundle: parsing must give the scene's
// root templates or a brio::Error, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <brio/assets/scene_document.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    brio::ParseScene(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.scene");
  } catch (const brio::Error&) {
  }
  return 0;
}
