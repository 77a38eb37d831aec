// Manifest objects from outside: the stored JSON form.
#include <cstddef>
#include <cstdint>
#include <span>

#include <brio/engine/content/bundle_manifest.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto manifest = brio::engine::BundleManifest::Parse(std::span(data, size));
    // A manifest that parses must also answer a dependency lookup for each name it lists;
    // brio::Error is the one exception tolerated here.
    for (const auto& name : manifest->bundleNames()) manifest->DependenciesOf(name);
  } catch (const brio::Error&) {
  }
  return 0;
}
