/*
 * Lends render textures out under property ids and takes them back for reuse. Get picks a free
 * texture with an equal descriptor or makes one, and binds it as a global shader property under
 * the id. Release and ReleaseAll free textures without removing them from the pool; EndFrame later
 * drops those that stayed unused too long. The pool is shared and has no lock.
 */
#include <brio/engine/render/temporary_targets.h>

#include <algorithm>
#include <vector>

#include <brio/engine/render/shader_globals.h>
#include <brio/engine/render/shader_ids.h>

namespace brio::engine {
namespace {

struct Entry {
  std::shared_ptr<RenderTexture> texture;
  int32_t heldBy = -1;  // property id, -1 when free
  uint64_t lastUsed = 0;
};

struct Pool {
  std::vector<Entry> entries;
  uint64_t frame = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

// id must not be -1, which marks free entries. The pointer leads into a vector, so it is good only
// until entries are added or erased.
Entry* Held(int32_t id) {
  for (Entry& entry : ThePool().entries) {
    if (entry.heldBy == id) return &entry;
  }
  return nullptr;
}

void Free(Entry& entry) {
  ShaderProperties& globals = ShaderGlobals::properties();
  // The global is removed only while it still holds this texture, since the property may have been
  // set to another one meanwhile.
  if (auto* bound = globals.Get<std::shared_ptr<GpuTexture>>(entry.heldBy); bound != nullptr && bound->get() == entry.texture.get()) {
    globals.Remove(entry.heldBy);
  }
  entry.heldBy = -1;
}

}  // namespace

RenderTexture& TemporaryTargets::Get(int32_t id, const RenderTextureDescriptor& descriptor) {
  Pool& pool = ThePool();
  // Freed before the search, so asking again for a held id can hand back the same texture.
  if (Entry* held = Held(id)) Free(*held);
  Entry* chosen = nullptr;
  for (Entry& entry : pool.entries) {
    if (entry.heldBy < 0 && entry.texture->descriptor() == descriptor) {
      chosen = &entry;
      break;
    }
  }
  if (chosen == nullptr) {
    chosen = &pool.entries.emplace_back();
    chosen->texture = std::make_shared<RenderTexture>(descriptor);
  }
  chosen->texture->set_name(ShaderProperty::NameOf(id));
  chosen->heldBy = id;
  chosen->lastUsed = pool.frame;
  ShaderGlobals::properties().SetTexture(id, chosen->texture);
  return *chosen->texture;
}

void TemporaryTargets::Release(int32_t id) {
  if (Entry* held = Held(id)) Free(*held);
}

RenderTexture* TemporaryTargets::Find(int32_t id) {
  Entry* held = Held(id);
  return held != nullptr ? held->texture.get() : nullptr;
}

std::shared_ptr<RenderTexture> TemporaryTargets::FindShared(int32_t id) {
  Entry* held = Held(id);
  return held != nullptr ? held->texture : nullptr;
}

int32_t TemporaryTargets::inUse() {
  const auto& entries = ThePool().entries;
  return static_cast<int32_t>(std::count_if(entries.begin(), entries.end(), [](const Entry& e) { return e.heldBy >= 0; }));
}

int32_t TemporaryTargets::pooled() { return static_cast<int32_t>(ThePool().entries.size()); }

int32_t TemporaryTargets::ReleaseAll() {
  int32_t released = 0;
  for (Entry& entry : ThePool().entries) {
    if (entry.heldBy >= 0) {
      Free(entry);
      ++released;
    }
  }
  return released;
}

void TemporaryTargets::EndFrame() {
  Pool& pool = ThePool();
  ++pool.frame;
  std::erase_if(pool.entries, [&](const Entry& entry) {
    // lastUsed dates from Get, not from the release. A texture taken in frame 5 and since freed
    // stays through frame 5 + kUnusedFramesKept and goes in the next.
    return entry.heldBy < 0 && pool.frame - entry.lastUsed > static_cast<uint64_t>(kUnusedFramesKept);
  });
}

void TemporaryTargets::Reset() {
  Pool& pool = ThePool();
  pool.entries.clear();
  // Goes with clearing the entries: a surviving lastUsed above the new count would wrap the
  // unsigned subtraction in EndFrame.
  pool.frame = 0;
}

}  // namespace brio::engine
