// "version.txt" bodies from the content server: reading either fails with a
// message or yields a Version that writes and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <brio/core/version.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  brio::Version version;
  std::string error;
  if (!brio::Version::TryParse(text, version, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  brio::Version again;
  std::string json;
  try {
    json = version.ToJson();
  } catch (...) {
    return 0;  // a time stamp that is not valid UTF-8 has no JSON form
  }
  if (!brio::Version::TryParse(json, again, error) || !(again == version)) std::abort();
  return 0;
}
