/*
 * Opens a bundle archive from a file or from memory, validates it in full, and then serves lookups
 * and reads. Both ways of opening check the total size, the header, the index size and then the
 * entries, in that order, because each step relies on lengths the one before has proved. Find
 * depends on the sort order, and Read on the data ranges, that ParseIndex enforces. Once opened,
 * an archive is handed out as const and does not change, which lets threads share it.
 */
#include <brio/engine/bundle/bundle_archive.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <brio/engine/error.h>
#include <brio/engine/utf8.h>

namespace brio::engine {
namespace {

uint16_t Little16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }
uint32_t Little32(const uint8_t* at) {
  // Each byte is widened before shifting; a plain uint8_t would become a signed int, and shifting
  // a high top byte by 24 would reach its sign bit.
  return uint32_t{at[0]} | (uint32_t{at[1]} << 8) | (uint32_t{at[2]} << 16) | (uint32_t{at[3]} << 24);
}
uint64_t Little64(const uint8_t* at) { return uint64_t{Little32(at)} | (uint64_t{Little32(at + 4)} << 32); }

// Reads exactly `size` bytes at `position`: "" on success, else what went wrong.
std::string ReadAt(int fd, uint64_t position, uint8_t* into, size_t size) {
  // pread may return fewer bytes than asked, so the loop goes on from where it stopped. It leaves
  // the descriptor's own file position alone, so concurrent reads do not disturb one another.
  while (size > 0) {
    ssize_t got = pread(fd, into, size, static_cast<off_t>(position));
    // A signal interrupted the call before it read anything; try again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::strerror(errno);
    if (got == 0) return "the file is shorter than its index says";
    into += got, position += static_cast<uint64_t>(got), size -= static_cast<size_t>(got);
  }
  return "";
}

}  // namespace

// When thrown during opening, the half-built archive is released and its destructor closes the
// file.
void BundleArchive::Fail(const std::string& what) const { throw Error("Bad bundle " + source_ + ": " + what); }

std::shared_ptr<const BundleArchive> BundleArchive::OpenFile(const std::string& path, uint64_t offset) {
  std::shared_ptr<BundleArchive> archive(new BundleArchive());
  archive->source_ = path;
  archive->fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (archive->fd_ < 0) throw Error("Cannot open bundle " + path + ": " + std::strerror(errno));
  struct stat info {};
  if (fstat(archive->fd_, &info) != 0) archive->Fail(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) archive->Fail("not a regular file");
  auto fileSize = static_cast<uint64_t>(info.st_size);
  // Comparing with offset first keeps the subtraction from wrapping. A file of 1000 bytes opened
  // at offset 990 leaves 10, fewer than the 24 of a header, and is refused.
  if (fileSize < offset || fileSize - offset < HeaderSize) {
    archive->Fail("file of " + std::to_string(fileSize) + " bytes is too short for a bundle at offset " +
                  std::to_string(offset));
  }
  uint64_t archiveSize = fileSize - offset;
  std::vector<uint8_t> head(HeaderSize);
  if (std::string failure = ReadAt(archive->fd_, offset, head.data(), head.size()); !failure.empty()) {
    archive->Fail(failure);
  }
  archive->CheckHeader(head);
  uint32_t indexSize = Little32(&head[16]);
  // Checked before the buffer grows, so a corrupt size cannot ask for more memory than the file
  // has bytes.
  if (indexSize > archiveSize - HeaderSize) {
    archive->Fail("index of " + std::to_string(indexSize) + " bytes runs past the end of the file");
  }
  head.resize(HeaderSize + indexSize);
  if (std::string failure = ReadAt(archive->fd_, offset + HeaderSize, head.data() + HeaderSize, indexSize);
      !failure.empty()) {
    archive->Fail(failure);
  }
  // head now holds the header and index: with offset 100 and an index of 60 bytes, the data starts
  // at 100 + 84 = 184.
  archive->dataStart_ = offset + head.size();
  archive->ParseIndex(head, archiveSize);
  return archive;
}

std::shared_ptr<const BundleArchive> BundleArchive::FromBytes(std::vector<uint8_t> bytes, std::string source) {
  std::shared_ptr<BundleArchive> archive(new BundleArchive());
  archive->source_ = std::move(source);
  archive->memory_ = std::move(bytes);
  // bytes has been moved from, so everything below reads the member instead.
  const std::vector<uint8_t>& all = archive->memory_;
  if (all.size() < HeaderSize) archive->Fail(std::to_string(all.size()) + " bytes are too short for a bundle");
  archive->CheckHeader(all);
  uint32_t indexSize = Little32(&all[16]);
  if (indexSize > all.size() - HeaderSize) archive->Fail("index of " + std::to_string(indexSize) + " bytes runs past the end of the data");
  archive->dataStart_ = HeaderSize + indexSize;
  archive->ParseIndex(std::span(all).first(HeaderSize + indexSize), all.size());
  return archive;
}

BundleArchive::~BundleArchive() {
  if (fd_ >= 0) close(fd_);
}

// Needs at least HeaderSize bytes; both callers check that first.
void BundleArchive::CheckHeader(std::span<const uint8_t> head) {
  if (std::string_view(reinterpret_cast<const char*>(head.data()), Magic.size()) != Magic) Fail("not a bundle archive");
  uint16_t version = Little16(&head[8]);
  if (version != FormatVersion) Fail("format version " + std::to_string(version) + " is not supported");
  uint16_t flags = Little16(&head[10]);
  if ((flags & ~SceneBundleFlag) != 0) Fail("unknown flags " + std::to_string(flags));
  sceneBundle_ = (flags & SceneBundleFlag) != 0;
  if (Little32(&head[20]) != 0) Fail("reserved header field is not 0");
}

void BundleArchive::ParseIndex(std::span<const uint8_t> head, uint64_t archiveSize) {
  uint32_t count = Little32(&head[12]);
  std::span<const uint8_t> index = head.subspan(HeaderSize);
  // Bounds the count before reserve uses it. An index of 60 bytes has room for at most 60 / 20 = 3
  // entries, even before counting their names.
  if (count > index.size() / EntryFixedSize) Fail(std::to_string(count) + " assets do not fit an index of " + std::to_string(index.size()) + " bytes");
  // Cannot wrap, since both callers have checked that the index fits in the archive.
  uint64_t dataSize = archiveSize - HeaderSize - index.size();

  entries_.reserve(count);
  size_t at = 0;
  for (uint32_t i = 0; i < count; ++i) {
    std::string where = "index entry " + std::to_string(i);
    // at never passes index.size(), so the remainder does not wrap.
    if (index.size() - at < EntryFixedSize) Fail(where + " runs past the end of the index");
    const uint8_t* fixed = &index[at];
    std::optional<AssetKind> kind = StoredAssetKind(fixed[0]);
    if (!kind) Fail(where + " has unknown kind " + std::to_string(fixed[0]));
    if (fixed[1] != 0) Fail(where + " has a reserved byte that is not 0");
    uint16_t nameLength = Little16(fixed + 2);
    uint64_t offset = Little64(fixed + 4), length = Little64(fixed + 12);
    at += EntryFixedSize;
    if (nameLength == 0) Fail(where + " has an empty name");
    if (index.size() - at < nameLength) Fail(where + " has a name running past the end of the index");
    std::string name(reinterpret_cast<const char*>(&index[at]), nameLength);
    at += nameLength;
    if (!IsValidUtf8(name) || name.find('\0') != std::string::npos) Fail(where + " has a name that is not valid UTF-8 text");
    // Written without offset + length, which could overflow. With 100 bytes of data, offset 90 and
    // length 20, the test is 20 > 10 and the entry is refused.
    if (offset > dataSize || length > dataSize - offset) {
      Fail("asset " + name + " (offset " + std::to_string(offset) + ", " + std::to_string(length) +
           " bytes) lies outside the data section of " + std::to_string(dataSize) + " bytes");
    }
    // Strictly ascending names rule out duplicates as well, and Find's binary search needs this
    // order.
    if (!entries_.empty() && !(entries_.back().name < name)) Fail("asset " + name + " is out of order or listed twice");
    if ((*kind == AssetKind::Scene) != sceneBundle_) {
      Fail(sceneBundle_ ? "asset " + name + " of a scene bundle is not a scene"
                        : "scene " + name + " in a bundle that is not flagged as a scene bundle");
    }
    entries_.push_back({std::move(name), *kind, offset, length});
  }
  if (at != index.size()) Fail(std::to_string(index.size() - at) + " bytes left over after the index");
}

const BundleEntry* BundleArchive::Find(std::string_view name) const {
  auto found = std::lower_bound(entries_.begin(), entries_.end(), name,
                                [](const BundleEntry& entry, std::string_view key) { return entry.name < key; });
  // lower_bound gives the first name not less than the key, which may be a different one: among
  // "a" and "c", a search for "b" stops at "c" and gives nullptr.
  return found != entries_.end() && found->name == name ? &*found : nullptr;
}

// The entry must come from this archive: its range was checked in ParseIndex and is not checked
// again here.
std::vector<uint8_t> BundleArchive::Read(const BundleEntry& entry) const {
  // Without a descriptor the archive lives in memory_.
  if (fd_ < 0) {
    auto begin = memory_.begin() + static_cast<ptrdiff_t>(dataStart_ + entry.offset);
    return std::vector<uint8_t>(begin, begin + static_cast<ptrdiff_t>(entry.length));
  }
  std::vector<uint8_t> bytes(entry.length);
  if (std::string failure = ReadAt(fd_, dataStart_ + entry.offset, bytes.data(), bytes.size()); !failure.empty()) {
    Fail("cannot read asset " + entry.name + ": " + failure);
  }
  return bytes;
}

}  // namespace brio::engine
