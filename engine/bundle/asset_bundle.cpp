/*
 * Serves assets out of a bundle archive and keeps each decoded one in loaded_ until it is
 * unloaded. A load takes a snapshot of the archive, looks for the entry in the cache, then reads
 * and decodes it and stores the result. mutex_ guards archive_ and loaded_, since loads may run on
 * several threads; a null archive_ means the bundle has been unloaded. Failures to open, read or
 * decode are logged and come back as an empty result, not as an exception.
 */
#include "engine/bundle/asset_bundle.h"

#include "engine/bundle/asset_decoders.h"
#include "engine/bundle/bundle_archive.h"
#include "engine/log.h"

namespace brio::engine {
namespace {

bool KindMatches(AssetKind stored, AssetKind asked) {
  // Any covers everything but scenes, which have to be asked for by their own kind.
  return asked == AssetKind::Any ? stored != AssetKind::Scene : stored == asked;
}

}  // namespace

// path_ has to be initialised before archive_, which moves the parameter away; the members'
// declaration order decides this.
AssetBundle::AssetBundle(std::shared_ptr<const BundleArchive> archive)
    : path_(archive->source()), archive_(std::move(archive)) {}

AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path, uint64_t offset) {
  try {
    return std::shared_ptr<AssetBundle>(new AssetBundle(BundleArchive::OpenFile(path, offset)));
  } catch (const std::exception& error) {
    EngineLog::Write(LogType::Error, error.what());
    return nullptr;
  }
}

std::shared_ptr<BundleOpenRequest> AssetBundle::LoadFromFileAsync(const std::string& path, uint64_t offset) {
  return BundleOpenRequest::Start([path, offset] { return LoadFromFile(path, offset); });
}

// Hands out a shared copy, so a caller can finish reading from the archive even if Unload clears
// archive_ meanwhile.
std::shared_ptr<const BundleArchive> AssetBundle::archive() const {
  std::lock_guard lock(mutex_);
  return archive_;
}

bool AssetBundle::loaded() const { return archive() != nullptr; }

bool AssetBundle::isSceneBundle() const {
  auto archive = this->archive();
  return archive && archive->sceneBundle();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (auto archive = this->archive()) {
    for (const BundleEntry& entry : archive->entries()) names.push_back(entry.name);
  }
  return names;
}

bool AssetBundle::Contains(std::string_view name) const {
  auto archive = this->archive();
  return archive && archive->Find(name) != nullptr;
}

Weak<Object> AssetBundle::LoadAsset(std::string_view name, AssetKind kind) {
  auto archive = this->archive();
  if (!archive) return {};
  const BundleEntry* entry = archive->Find(name);
  // An entry of another kind gives the same empty result as an unknown name, and neither is
  // logged.
  if (entry == nullptr || !KindMatches(entry->kind, kind)) return {};
  {
    std::lock_guard lock(mutex_);
    if (auto found = loaded_.find(entry->name); found != loaded_.end()) return found->second.get();
  }
  // Read and decode outside the lock, so that reads of different assets
  // run side by side; the first to finish is kept.
  std::shared_ptr<Object> asset;
  try {
    asset = AssetDecoders::Decode(entry->name, entry->kind, archive->Read(*entry));
  } catch (const std::exception& error) {
    EngineLog::Write(LogType::Error, "Cannot load asset " + entry->name + " from bundle " + path_ + ": " + error.what());
    return {};
  }
  std::lock_guard lock(mutex_);
  // Without this check a slow load could put its asset into the map that Unload has just emptied.
  if (archive_ != archive) return {};  // unloaded meanwhile
  // If another thread stored the asset first, emplace leaves that one in place, so both callers
  // get the same object.
  return loaded_.emplace(entry->name, std::move(asset)).first->second.get();
}

std::shared_ptr<AssetReadRequest> AssetBundle::LoadAssetAsync(std::string_view name, AssetKind kind) {
  // The request holds the bundle alive and owns a copy of the name, because the caller's view may
  // be gone by the time it runs.
  return AssetReadRequest::Start([self = shared_from_this(), key = std::string(name), kind] {
    return self->LoadAsset(key, kind);
  });
}

bool AssetBundle::IsLoaded(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return loaded_.contains(std::string(name));
}

std::optional<std::vector<uint8_t>> AssetBundle::ReadScene(std::string_view name) const {
  auto archive = this->archive();
  if (!archive) return std::nullopt;
  const BundleEntry* entry = archive->Find(name);
  if (entry == nullptr || entry->kind != AssetKind::Scene) return std::nullopt;
  try {
    return archive->Read(*entry);
  } catch (const std::exception& error) {
    EngineLog::Write(LogType::Error, error.what());
    return std::nullopt;
  }
}

void AssetBundle::UnloadAsset(std::string_view name) {
  std::shared_ptr<Object> last;  // destroyed outside the lock
  // Locals are destroyed in reverse order, so the lock, declared after last, is released before
  // the asset's destructor can run.
  std::lock_guard lock(mutex_);
  if (auto found = loaded_.find(std::string(name)); found != loaded_.end()) {
    last = std::move(found->second);
    loaded_.erase(found);
  }
}

void AssetBundle::Unload() {
  std::unordered_map<std::string, std::shared_ptr<Object>> assets;
  std::shared_ptr<const BundleArchive> archive;
  {
    std::lock_guard lock(mutex_);
    // The swaps empty the members under the lock; the old contents are released when the function
    // returns, after the lock has gone.
    assets.swap(loaded_);
    archive.swap(archive_);
  }
}

}  // namespace brio::engine
