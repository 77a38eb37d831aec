/*
 * Opens a bundle file and loads its assets on request, keeping each decoded object in a table
 * until it is unloaded. Synchronous and pooled loads both go through Contents::Load, which looks
 * in the table, reads and decodes without the lock, then locks again to store the result. Bundle
 * and its queued reads share Contents, whose mutex guards the archive pointer and the table.
 * Scenes read through ReadScene bypass the table and come back as raw bytes.
 */
#include <brio/engine/bundle/bundle.h>

#include <mutex>
#include <unordered_map>

#include <brio/engine/bundle/asset_decoders.h>
#include <brio/engine/bundle/bundle_archive.h>
#include <brio/engine/log.h>

namespace brio::engine {
namespace {

bool KindMatches(AssetKind stored, AssetKind asked) {
  return asked == AssetKind::Any ? stored != AssetKind::Scene : stored == asked;
}

}  // namespace

// The archive and the loaded assets, under one lock, shared by the bundle
// with its reads on the thread pool. Unloading takes both out; a read that
// finds the archive gone keeps nothing.
struct Bundle::Contents {
  mutable std::mutex mutex;
  std::shared_ptr<const BundleArchive> archive;
  std::unordered_map<std::string, std::shared_ptr<Object>> loaded;

  // Returns a counted reference, so a caller can go on reading from the archive, and using entry
  // pointers into it, after UnloadAll has taken it out.
  std::shared_ptr<const BundleArchive> Archive() const {
    std::lock_guard lock(mutex);
    return archive;
  }

  Weak<Object> Load(std::string_view name, AssetKind kind) {
    auto current = Archive();
    if (!current) return {};
    const BundleEntry* entry = current->Find(name);
    if (entry == nullptr || !KindMatches(entry->kind, kind)) return {};
    {
      std::lock_guard lock(mutex);
      // The weak link is made while the lock is held, so Unload cannot destroy the object between
      // the lookup and the return.
      if (auto found = loaded.find(entry->name); found != loaded.end()) return found->second.get();
    }
    // Read and decode outside the lock, so that reads of different assets
    // run side by side; the first to finish is kept.
    std::shared_ptr<Object> asset;
    try {
      asset = AssetDecoders::Decode(entry->name, entry->kind, current->Read(*entry));
    } catch (const std::exception& error) {
      // The failure is not remembered: the next Load of this name reads and decodes it again.
      EngineLog::Write(LogType::Error,
                       "Cannot load asset " + entry->name + " from bundle " + current->source() + ": " + error.what());
      return {};
    }
    std::lock_guard lock(mutex);
    // UnloadAll leaves a null archive, which differs from current. The lock was declared after
    // asset, so it is released before asset is destroyed.
    if (archive != current) return {};  // unloaded meanwhile; nobody has seen `asset`
    // emplace leaves an existing entry alone, so two threads that decoded the same asset both get
    // a link to the one stored first.
    return loaded.emplace(entry->name, std::move(asset)).first->second.get();
  }
};

Bundle::Bundle(std::shared_ptr<const BundleArchive> archive)
    : path_(archive->source()), contents_(std::make_shared<Contents>()) {
  contents_->archive = std::move(archive);
}

// A queued read may still hold contents_, so dropping that pointer would not be enough to destroy
// the assets here.
Bundle::~Bundle() { UnloadAll(); }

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

bool Bundle::isOpen() const { return contents_->Archive() != nullptr; }

bool Bundle::holdsScenes() const {
  auto archive = contents_->Archive();
  return archive && archive->sceneBundle();
}

std::vector<std::string> Bundle::assetNames() const {
  std::vector<std::string> names;
  if (auto archive = contents_->Archive()) {
    for (const BundleEntry& entry : archive->entries()) names.push_back(entry.name);
  }
  return names;
}

bool Bundle::Contains(std::string_view name) const {
  auto archive = contents_->Archive();
  return archive && archive->Find(name) != nullptr;
}

Weak<Object> Bundle::Load(std::string_view name, AssetKind kind) { return contents_->Load(name, kind); }

std::shared_ptr<AssetReadRequest> Bundle::LoadAsync(std::string_view name, AssetKind kind) {
  // Captures the contents rather than this, and copies the name, because the caller's view may be
  // gone by the time a worker runs.
  return AssetReadRequest::Start([contents = contents_, key = std::string(name), kind] {
    return contents->Load(key, kind);
  });
}

bool Bundle::IsLoaded(std::string_view name) const {
  std::lock_guard lock(contents_->mutex);
  return contents_->loaded.contains(std::string(name));
}

std::optional<std::vector<uint8_t>> Bundle::ReadScene(std::string_view name) const {
  auto archive = contents_->Archive();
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
  std::shared_ptr<Object> last;  // destroyed outside the lock, after it
  std::lock_guard lock(contents_->mutex);
  if (auto found = contents_->loaded.find(std::string(name)); found != contents_->loaded.end()) {
    last = std::move(found->second);
    contents_->loaded.erase(found);
  }
}

void Bundle::UnloadAll() {
  std::unordered_map<std::string, std::shared_ptr<Object>> assets;
  std::shared_ptr<const BundleArchive> archive;
  {
    std::lock_guard lock(contents_->mutex);
    // Both are swapped into locals that outlive the lock, so destructors run with the mutex free.
    // A second call, such as the destructor's after an explicit UnloadAll, swaps out nothing.
    assets.swap(contents_->loaded);
    archive.swap(contents_->archive);
  }
}

}  // namespace brio::engine
