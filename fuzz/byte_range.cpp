// Range headers that clients send to the content server: any header resolves
// to no range, an unsatisfiable one, or a range inside the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "content_server/byte_range.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view header(reinterpret_cast<const char*>(data), size);
  for (uint64_t body : {uint64_t{0}, uint64_t{1}, uint64_t{1000}, UINT64_MAX}) {
    auto resolved = brio::tools::ResolveRange(header, body);
    if (resolved.kind != brio::tools::RangeRequest::Satisfiable) continue;
    auto [first, length] = resolved.range;
    if (length == 0 || first >= body || length > body - first) std::abort();
  }
  return 0;
}
