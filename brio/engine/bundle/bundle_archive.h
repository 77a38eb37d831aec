#pragma once
// The bundle archive: our storage format for the assets of one bundle. In a
// bundle file it begins after a prefix that the reader skips (the file
// offset given when opening). All numbers are little-endian.
//
//   header (24 bytes)
//     magic        8 bytes  "BRIOBNDL"
//     version      u16      1
//     flags        u16      bit 0: scene bundle (every asset is a scene)
//     assetCount   u32
//     indexSize    u32      bytes of the index that follows
//     reserved     u32      0
//   index: assetCount entries, sorted by name, names unique
//     kind         u8       AssetKind
//     reserved     u8       0
//     nameLength   u16
//     offset       u64      from the start of the data section
//     length       u64
//     name         nameLength bytes of UTF-8 (the asset path)
//   data section: the stored bytes of the assets, to the end of the file
//
// BundleArchive reads and validates the header and index when it is
// opened, and reads an asset's bytes on request. Every failure is a
// brio::Error whose message names the file (or the source given for
// bytes in memory) and what is wrong.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/content/asset.h>

namespace brio::engine {

struct BundleEntry {
  std::string name;
  AssetKind kind;
  uint64_t offset;
  uint64_t length;
};

class BundleArchive {
 public:
  static constexpr std::string_view Magic = "BRIOBNDL";
  static constexpr uint16_t FormatVersion = 1;
  static constexpr uint16_t SceneBundleFlag = 1;
  static constexpr size_t HeaderSize = 24;
  static constexpr size_t EntryFixedSize = 20;

  // The archive that begins `offset` bytes into `path`.
  static std::shared_ptr<const BundleArchive> OpenFile(const std::string& path, uint64_t offset);
  // An archive held in memory (the whole archive, from its header on);
  // `source` names it in errors.
  static std::shared_ptr<const BundleArchive> FromBytes(std::vector<uint8_t> bytes, std::string source);

  ~BundleArchive();
  BundleArchive(const BundleArchive&) = delete;
  BundleArchive& operator=(const BundleArchive&) = delete;

  // The file path, or the source name of an archive in memory.
  const std::string& source() const { return source_; }
  bool sceneBundle() const { return sceneBundle_; }
  // In stored order (sorted by name).
  const std::vector<BundleEntry>& entries() const { return entries_; }
  // The entry of that name, or nullptr.
  const BundleEntry* Find(std::string_view name) const;
  // The stored bytes of an entry of this archive. Safe from several threads.
  std::vector<uint8_t> Read(const BundleEntry& entry) const;

 private:
  BundleArchive() = default;
  void CheckHeader(std::span<const uint8_t> header);
  void ParseIndex(std::span<const uint8_t> headerAndIndex, uint64_t archiveSize);
  [[noreturn]] void Fail(const std::string& what) const;

  std::string source_;
  int fd_ = -1;
  uint64_t dataStart_ = 0;  // absolute position of the data section in the file or buffer
  std::vector<uint8_t> memory_;
  bool sceneBundle_ = false;
  std::vector<BundleEntry> entries_;
};

}  // namespace brio::engine
