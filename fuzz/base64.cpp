// Base64 text from outside: decoding either fails with brio::Error or yields
// bytes that survive a round trip; encoding any bytes always decodes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <brio/core/string_kit.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  try {
    std::string decoded = brio::StringKit::FromBase64(input);
    if (brio::StringKit::FromBase64(brio::StringKit::ToBase64(decoded)) != decoded) std::abort();
  } catch (const brio::Error&) {
  }
  if (brio::StringKit::FromBase64(brio::StringKit::ToBase64(input)) != input) std::abort();
  return 0;
}
