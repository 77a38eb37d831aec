#pragma once
// Bundle: an opened bundle file and the assets loaded from it. The
// bundle owns every object it loads and hands out weak links (Weak<Object>);
// unloading one asset, or the whole bundle, destroys what was loaded, so
// every link to it reads absent.
//
// A bundle ends on the thread that lets go of it last, and unloads what it
// loaded there. Reads on the thread pool never hold the bundle itself (only
// the file and the table of loaded assets they share with it), so a bundle
// released while a read is queued or running ends at once on its owner's
// thread - the main thread, which reads the weak links - and the read finds
// it unloaded. What such a read decoded meanwhile was never handed out; it
// is dropped on the worker that made it.
//
// Failures are written to the engine log with the file's path and the
// reason, and give an empty result: a file that cannot be opened or is no
// valid bundle, an asset whose bytes do not decode. Asking for a name the
// bundle lacks, or a kind it is not stored as, gives an empty result
// without a log line (the asset service reports misses itself).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/bundle/pending_load.h>
#include <brio/engine/content/asset.h>
#include <brio/engine/weak.h>

namespace brio::engine {

class Bundle;
class BundleArchive;
using BundleOpenRequest = PendingLoad<std::shared_ptr<Bundle>>;
using AssetReadRequest = PendingLoad<Weak<Object>>;

class Bundle {
 public:
  // Opens the bundle whose data begins `offset` bytes into the file.
  static std::shared_ptr<Bundle> Open(const std::string& path, uint64_t offset);
  // The same on the thread pool; the request's result is the bundle or null.
  static std::shared_ptr<BundleOpenRequest> OpenAsync(const std::string& path, uint64_t offset);

  Bundle(const Bundle&) = delete;
  Bundle& operator=(const Bundle&) = delete;
  // Unloads everything, as UnloadAll does.
  ~Bundle();

  const std::string& path() const { return path_; }
  // A bundle of scenes: it holds scenes, not loadable assets.
  bool holdsScenes() const;
  // False once unloaded.
  bool isOpen() const;
  std::vector<std::string> assetNames() const;
  bool Contains(std::string_view name) const;

  // The asset of that name if it is stored as `kind` (Any: any kind but a
  // scene), loading it on first request. Empty for a scene bundle.
  Weak<Object> Load(std::string_view name, AssetKind kind = AssetKind::Any);
  // The same read on the thread pool; Load afterwards finds the asset
  // already loaded. The read gives nothing if the bundle is unloaded (or
  // released) before it ends.
  std::shared_ptr<AssetReadRequest> LoadAsync(std::string_view name, AssetKind kind = AssetKind::Any);
  // Whether the asset is loaded now.
  bool IsLoaded(std::string_view name) const;

  // The stored bytes of a scene (scenes are read by the scene loader, not
  // loaded as assets); none if the bundle has no such scene.
  std::optional<std::vector<uint8_t>> ReadScene(std::string_view name) const;

  // Unloads one loaded asset. Unloading destroys the objects on the calling
  // thread, which must be the one that reads the weak links (the main thread).
  void Unload(std::string_view name);
  // Unloads every loaded asset and closes the file; later loads give nothing.
  void UnloadAll();

 private:
  struct Contents;
  explicit Bundle(std::shared_ptr<const BundleArchive> archive);

  std::string path_;
  // Shared with the reads on the thread pool.
  std::shared_ptr<Contents> contents_;
};

}  // namespace brio::engine
