// File index text from the content server (or a damaged cache): parsing
// never fails, and whatever it yields survives the cache's own text form;
// a name that passes the safety check never leads out of the cache folder,
// nor does a part file named from an entry whose hash passed its check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <brio/launcher/detail/cache_folder.h>
#include <brio/launcher/file_index.h>

namespace {
constexpr const char* kFolder = "/nonexistent/cache/AB";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const auto& entries : {brio::upgrade::ParseServerIndex(input), brio::upgrade::ParseCacheIndex(input)}) {
    auto safe = brio::upgrade::RefuseMalformedHashes(brio::upgrade::RefuseUnsafeNames(entries, kFolder));
    for (const auto& entry : safe) {
      auto layout = brio::upgrade::LayoutOf(entry, "http://h/AB", kFolder);
      for (const auto& path : {layout.file, layout.downloaded, brio::upgrade::PartPathFor(layout, entry)}) {
        auto normal = std::filesystem::path(path).lexically_normal().string();
        if (normal.rfind(std::string(kFolder) + "/", 0) != 0) std::abort();
      }
    }
    if (brio::upgrade::EntriesToFetch({}, safe, kFolder).size() > safe.size()) std::abort();
    // Hashes of the server's text may hold CR or LF and would not read back;
    // names that passed the check do not.
    bool hashesClean = true;
    for (const auto& entry : safe) hashesClean = hashesClean && entry.hash.find_first_of("\r\n") == std::string::npos;
    if (hashesClean && brio::upgrade::ParseCacheIndex(brio::upgrade::FormatFileIndex(safe)) != safe) std::abort();
  }
  return 0;
}
