// A curve field of a template, scene or data asset from a content source:
// reading every `curve` setting of the document must give a curve or a
// brio::Error, never a crash; a curve that reads must write and read back
// to the same curve, and evaluate anywhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <brio/engine/curve.h>
#include <brio/engine/document.h>
#include <brio/engine/error.h>

namespace {

using namespace brio::engine;

void Check(const DataNode& node) {
  ReadContext context("fuzz.tmpl");
  Curve curve;
  try {
    Codec<Curve>::Read(node, curve, context);
  } catch (const brio::Error&) {
    return;
  }
  WriteContext writing;
  Curve again;
  Codec<Curve>::Read(Codec<Curve>::Write(curve, writing), again, context);
  if (!(again == curve)) std::abort();
  // Overflow to infinity is possible with extreme tangents; what matters
  // is that every segment and both ends can be read.
  for (const CurveKey& key : curve.keys()) {
    for (float time : {key.time, key.time + 0.25f, key.time - 0.25f}) (void)curve.Evaluate(time);
  }
}

void Walk(const Block& block) {
  if (const DataNode* curve = block.settings.Find("curve")) Check(*curve);
  for (const Block& child : block.children) Walk(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Document document;
  try {
    document = ParseDocument(text, "fuzz.tmpl");
  } catch (const brio::Error&) {
    return 0;
  }
  for (const Block& block : document.blocks) Walk(block);
  return 0;
}
