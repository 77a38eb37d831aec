/*
 * Reads ELF headers and sections from bytes in memory, without loading or running them.
 * CheckSharedLibrary settles whether the file suits this process, and FindElfSection looks up a
 * section by name. The latter does not check the ELF class or byte order itself, so call
 * CheckSharedLibrary first. Damaged tables throw Error, whereas a section that is not there gives
 * nullopt.
 */
#include <brio/engine/code/elf_file.h>

#include <elf.h>

#include <cstring>
#include <string>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

#if defined(__x86_64__)
constexpr uint16_t kMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr uint16_t kMachine = EM_AARCH64;
#elif defined(__riscv) && __riscv_xlen == 64
constexpr uint16_t kMachine = EM_RISCV;
#else
#error "no ELF machine number for this architecture"
#endif
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr uint8_t kByteOrder = ELFDATA2LSB;
#else
constexpr uint8_t kByteOrder = ELFDATA2MSB;
#endif

template <class T>
T ReadAt(std::span<const uint8_t> bytes, uint64_t offset, const char* what) {
  // Subtracting from the size avoids offset + sizeof(T), which could wrap around for a huge
  // offset. In a 100-byte file, a 64-byte header may start at 36 at the latest; at 40 only 60
  // bytes remain and this throws.
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
    throw Error(std::string("the ELF ") + what + " lies outside the file");
  }
  T value;
  // Copied because the offset need not be aligned for T.
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

std::span<const uint8_t> Contents(std::span<const uint8_t> bytes, const Elf64_Shdr& section, const char* what) {
  // Such a section takes no space in the file, so its size says nothing about the bytes here and
  // must not be checked against them.
  if (section.sh_type == SHT_NOBITS) return {};
  if (section.sh_offset > bytes.size() || bytes.size() - section.sh_offset < section.sh_size) {
    throw Error(std::string("the ELF ") + what + " lies outside the file");
  }
  return bytes.subspan(section.sh_offset, section.sh_size);
}

}  // namespace

void CheckSharedLibrary(std::span<const uint8_t> bytes) {
  // The length test comes first so that the identification bytes read here and below exist.
  if (bytes.size() < EI_NIDENT || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0) throw Error("not an ELF file");
  if (bytes[EI_CLASS] != ELFCLASS64) throw Error("not a 64-bit ELF file");
  if (bytes[EI_DATA] != kByteOrder) throw Error("an ELF file of the other byte order");
  auto header = ReadAt<Elf64_Ehdr>(bytes, 0, "header");
  if (header.e_type != ET_DYN) throw Error("an ELF file that is not a shared library (type " + std::to_string(header.e_type) + ")");
  if (header.e_machine != kMachine) {
    throw Error("a shared library for another machine (ELF machine " + std::to_string(header.e_machine) + ")");
  }
}

// The result is a view into bytes, not a copy, so it is valid only as long as they are.
std::optional<std::span<const uint8_t>> FindElfSection(std::span<const uint8_t> bytes, std::string_view name) {
  auto header = ReadAt<Elf64_Ehdr>(bytes, 0, "header");
  if (header.e_shoff == 0) return std::nullopt;
  // sectionAt steps by sizeof(Elf64_Shdr), which is right only if the file uses the same entry
  // size.
  if (header.e_shentsize != sizeof(Elf64_Shdr)) throw Error("the ELF section headers have an unknown size");
  auto sectionAt = [&](uint64_t index) {
    return ReadAt<Elf64_Shdr>(bytes, header.e_shoff + index * sizeof(Elf64_Shdr), "section table");
  };
  // Files with many sections keep the true count and string table index
  // in the first section header.
  uint64_t count = header.e_shnum;
  uint64_t namesIndex = header.e_shstrndx;
  if (count == 0 || namesIndex == SHN_XINDEX) {
    Elf64_Shdr first = sectionAt(0);
    if (count == 0) count = first.sh_size;
    if (namesIndex == SHN_XINDEX) namesIndex = first.sh_link;
  }
  // Dividing the remaining space keeps a huge count from overflowing a multiplication: with 1000
  // bytes and the table at 360, at most 640 / 64 = 10 headers fit.
  if (header.e_shoff > bytes.size() || count > (bytes.size() - header.e_shoff) / sizeof(Elf64_Shdr)) {
    throw Error("the ELF section table lies outside the file");
  }
  if (namesIndex >= count) throw Error("the ELF section name table is missing");
  std::span<const uint8_t> names = Contents(bytes, sectionAt(namesIndex), "section name table");
  for (uint64_t i = 0; i < count; ++i) {
    Elf64_Shdr section = sectionAt(i);
    // A section whose name starts outside the name table, or has no terminating zero within it, is
    // passed over and the search goes on.
    if (section.sh_name >= names.size()) continue;
    const char* start = reinterpret_cast<const char*>(names.data()) + section.sh_name;
    const void* end = std::memchr(start, 0, names.size() - section.sh_name);
    if (end == nullptr) continue;
    if (std::string_view(start, static_cast<size_t>(static_cast<const char*>(end) - start)) == name) {
      return Contents(bytes, section, "section");
    }
  }
  return std::nullopt;
}

}  // namespace brio::engine
