/*
 * Collects named assets and lays them out as one archive. Add rejects what the reader would
 * refuse, and the map keeps the names sorted and unique. Serialize builds the index first, because
 * the header in front of it states its size, and then joins header, index and data. Index and data
 * are written by walking the same map, so the offsets match the bytes.
 */
#include <brio/engine/bundle/bundle_writer.h>

#include <brio/engine/bundle/bundle_archive.h>
#include <brio/engine/error.h>
#include <brio/engine/utf8.h>

namespace brio::engine {
namespace {

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, static_cast<uint16_t>(value));
  Put16(out, static_cast<uint16_t>(value >> 16));
}
void Put64(std::vector<uint8_t>& out, uint64_t value) {
  Put32(out, static_cast<uint32_t>(value));
  Put32(out, static_cast<uint32_t>(value >> 32));
}

}  // namespace

void BundleWriter::Add(std::string name, AssetKind kind, std::vector<uint8_t> bytes) {
  // The upper limit comes from the 16-bit name length in the index.
  if (name.empty() || name.size() > UINT16_MAX || !IsValidUtf8(name) || name.find('\0') != std::string::npos) {
    throw Error("cannot store an asset named \"" + name + "\": names are 1 to 65535 bytes of UTF-8 text");
  }
  if (kind == AssetKind::Any) throw Error("cannot store asset " + name + " without a kind");
  // Comparing with one stored asset is enough, since each one added passed this same test.
  if (!assets_.empty() && (kind == AssetKind::Scene) != (assets_.begin()->second.kind == AssetKind::Scene)) {
    throw Error("cannot store asset " + name + ": a bundle holds either scenes only or no scene");
  }
  if (!assets_.emplace(name, Stored{kind, std::move(bytes)}).second) throw Error("asset " + name + " added twice");
}

std::vector<uint8_t> BundleWriter::Serialize() const {
  std::vector<uint8_t> index;
  uint64_t offset = 0;
  for (const auto& [name, stored] : assets_) {
    index.push_back(static_cast<uint8_t>(stored.kind));
    index.push_back(0);
    Put16(index, static_cast<uint16_t>(name.size()));
    // Offsets count from the start of the data section: assets of 10, 5 and 8 bytes get 0, 10 and
    // 15.
    Put64(index, offset);
    Put64(index, stored.bytes.size());
    index.insert(index.end(), name.begin(), name.end());
    offset += stored.bytes.size();
  }
  // Also bounds the asset count written below, as an entry takes at least 21 bytes.
  if (index.size() > UINT32_MAX) throw Error("bundle index too large");
  bool scenes = !assets_.empty() && assets_.begin()->second.kind == AssetKind::Scene;

  std::vector<uint8_t> out(BundleArchive::Magic.begin(), BundleArchive::Magic.end());
  out.reserve(BundleArchive::HeaderSize + index.size() + offset);
  Put16(out, BundleArchive::FormatVersion);
  Put16(out, scenes ? BundleArchive::SceneBundleFlag : 0);
  Put32(out, static_cast<uint32_t>(assets_.size()));
  Put32(out, static_cast<uint32_t>(index.size()));
  Put32(out, 0);
  out.insert(out.end(), index.begin(), index.end());
  for (const auto& entry : assets_) out.insert(out.end(), entry.second.bytes.begin(), entry.second.bytes.end());
  return out;
}

}  // namespace brio::engine
