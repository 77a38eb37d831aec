#pragma once
// AssetLoadResult: what an asynchronous load's callback receives.
#include <any>
#include <cstdint>
#include <string>

namespace brio {

class AssetWrapper;
class AssetBundleWrapper;

struct AssetLoadResult {
  std::string path;                     // the requested asset path
  AssetWrapper* asset = nullptr;        // the handle, or null
  AssetBundleWrapper* bundle = nullptr;  // the bundle record, or null
  int64_t handle = -1;                  // the request this callback belongs to
  std::any userData;                    // the value given with that request
  // The bundle was registered and ready after its load. The asset can still
  // be null: missing from the bundle, or the bundle holds scenes.
  bool success = false;
};

}  // namespace brio
