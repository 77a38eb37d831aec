// Interface images from outside (downloaded with the game code): whatever
// reads as an image writes back to the same image, and matching it against
// what the process provides never fails.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <brio/engine/code/code_loader.h>
#include <brio/engine/code/interface.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brio::engine;
  try {
    InterfaceDescriptor image = ReadInterfaceImage(std::span(data, size));
    std::string text = WriteInterfaceImage(image);
    if (ReadInterfaceImage(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) != image) {
      __builtin_trap();
    }
    for (const InterfaceDescriptor& provided : ProvidedInterfaces()) {
      Serves(provided, image, ImageMode::Exact);
      Serves(provided, image, ImageMode::Superset);
    }
  } catch (const brio::Error&) {
  }
  return 0;
}
