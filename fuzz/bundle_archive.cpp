// Bundle archives from outside: the whole archive (header, index, data) as
// it follows the prefix of a bundle file. Every accepted entry is read too.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <brio/engine/bundle/bundle_archive.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using brio::engine::BundleArchive;
  try {
    auto archive = BundleArchive::FromBytes(std::vector<uint8_t>(data, data + size), "fuzz input");
    for (const auto& entry : archive->entries()) {
      if (archive->Find(entry.name) != &entry) __builtin_trap();
      if (archive->Read(entry).size() != entry.length) __builtin_trap();
    }
  } catch (const brio::Error&) {
  }
  return 0;
}
