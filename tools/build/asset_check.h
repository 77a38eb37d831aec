#pragma once
// Reading one content file and proving that the runtime will load it:
// templates, scenes and data assets must parse (and the components of
// templates and scenes must be known, tools/build/component_check.h), text
// must be UTF-8, textures and sounds must have valid headers.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/build/content_source.h"

namespace brio::build {

struct CheckedAsset {
  std::vector<uint8_t> bytes;
  // The asset paths a template, scene or data asset refers to, in order of
  // first appearance.
  std::vector<std::string> references;
};

// Fails with brio::Error "<file>: <what is wrong>"; adds to `warnings` what
// may be wrong but cannot be proven here. `allTypesKnown`: every component
// type a template may name is registered (see CheckComponents).
CheckedAsset ReadAndCheck(const SourceFile& source, bool allTypesKnown, std::vector<std::string>& warnings);

}  // namespace brio::build
