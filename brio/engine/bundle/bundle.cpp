#include <brio/engine/bundle/bundle.h>

#include <brio/engine/bundle/asset_decoders.h>
#include <brio/engine/bundle/bundle_archive.h>
#include <brio/engine/log.h>

namespace brio::engine {
namespace {

bool KindMatches(AssetKind stored, AssetKind asked) {
  return asked == AssetKind::Any ? stored != AssetKind::Scene : stored == asked;
}

}  // namespace

Bundle::Bundle(std::shared_ptr<const BundleArchive> archive)
    : path_(archive->source()), archive_(std::move(archive)) {}

Bundle::~Bundle() = default;

std::shared_ptr<Bundle> Bundle::Open(const std::string& path, uint64_t offset) {
  try {
    return std::shared_ptr<Bundle>(new Bundle(BundleArchive::OpenFile(path, offset)));
  } catch (const std::exception& error) {
    EngineLog::Write(LogType::Error, error.what());
    return nullptr;
  }
}

std::shared_ptr<BundleOpenRequest> Bundle::OpenAsync(const std::string& path, uint64_t offset) {
  return BundleOpenRequest::Start([path, offset] { return Open(path, offset); });
}

std::shared_ptr<const BundleArchive> Bundle::archive() const {
  std::lock_guard lock(mutex_);
  return archive_;
}

bool Bundle::isOpen() const { return archive() != nullptr; }

bool Bundle::holdsScenes() const {
  auto archive = this->archive();
  return archive && archive->sceneBundle();
}

std::vector<std::string> Bundle::assetNames() const {
  std::vector<std::string> names;
  if (auto archive = this->archive()) {
    for (const BundleEntry& entry : archive->entries()) names.push_back(entry.name);
  }
  return names;
}

bool Bundle::Contains(std::string_view name) const {
  auto archive = this->archive();
  return archive && archive->Find(name) != nullptr;
}

Weak<Object> Bundle::Load(std::string_view name, AssetKind kind) {
  auto archive = this->archive();
  if (!archive) return {};
  const BundleEntry* entry = archive->Find(name);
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
  if (archive_ != archive) return {};  // unloaded meanwhile
  return loaded_.emplace(entry->name, std::move(asset)).first->second.get();
}

std::shared_ptr<AssetReadRequest> Bundle::LoadAsync(std::string_view name, AssetKind kind) {
  return AssetReadRequest::Start([self = shared_from_this(), key = std::string(name), kind] {
    return self->Load(key, kind);
  });
}

bool Bundle::IsLoaded(std::string_view name) const {
  std::lock_guard lock(mutex_);
  return loaded_.contains(std::string(name));
}

std::optional<std::vector<uint8_t>> Bundle::ReadScene(std::string_view name) const {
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

void Bundle::Unload(std::string_view name) {
  std::shared_ptr<Object> last;  // destroyed outside the lock
  std::lock_guard lock(mutex_);
  if (auto found = loaded_.find(std::string(name)); found != loaded_.end()) {
    last = std::move(found->second);
    loaded_.erase(found);
  }
}

void Bundle::UnloadAll() {
  std::unordered_map<std::string, std::shared_ptr<Object>> assets;
  std::shared_ptr<const BundleArchive> archive;
  {
    std::lock_guard lock(mutex_);
    assets.swap(loaded_);
    archive.swap(archive_);
  }
}

}  // namespace brio::engine
