#pragma once
// CodeTest: content with game code, built and signed by the content build,
// and the steps the boot sequence takes with it: every interface image
// registered, the module loaded, a warm-up pass over its component types,
// the entry template cloned.
#include <string>

#include <brio/engine/code/code_loader.h>
#include "asset_fixture.h"
#include "support/signing_keys.h"

namespace brio::test {

class CodeTest : public AssetTest {
 protected:
  // The image's or module's unpacked bytes and its signature from the
  // bundles (empty when an asset is missing).
  struct SignedAsset {
    std::vector<uint8_t> bytes;
    std::vector<uint8_t> signature;
  };
  SignedAsset LoadSigned(const std::string& path);

  // Registers every image of InterfaceNames() and loads the module stored
  // for `moduleFileName`, through a loader that trusts the package's key.
  const engine::CodeModule* LoadCode(const std::string& moduleFileName);
  // Attaches each component type of the module to a temporary object, which
  // is then destroyed; clones the template at `entryPath`.
  engine::SceneObject* WarmUpAndClone(const engine::CodeModule& module, const std::string& entryPath);

  SigningKeys keys;
};

}  // namespace brio::test
