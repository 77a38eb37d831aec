// Template text from a content source: parsing must end in a document or a
// brio::Error, never a crash; whatever parses must survive a write and read
// back to the same document.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <brio/engine/document.h>
#include <brio/engine/error.h>
#include <brio/engine/template.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  brio::engine::Document document;
  try {
    document = brio::engine::ParseDocument(text, "fuzz.tmpl");
  } catch (const brio::Error&) {
    return 0;
  }
  brio::engine::Document again = brio::engine::ParseDocument(brio::engine::WriteDocument(document), "again.tmpl");
  if (!(again.blocks == document.blocks)) std::abort();
  brio::engine::ListAssetPaths(document);
  try {
    brio::engine::ReadTemplate(document);
  } catch (const brio::Error&) {
  }
  return 0;
}
