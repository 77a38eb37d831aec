#pragma once
// The LZMA-alone layout, the one wire format of every packed file of the
// system (downloaded bundles, metadata images, the code module, FileKit):
//
//   offset 0   1 byte   properties: (pb * 5 + lp) * 9 + lc
//   offset 1   4 bytes  dictionary size, unsigned little-endian
//   offset 5   8 bytes  unpacked size, signed little-endian
//   offset 13  ...      raw LZMA1 data
//
// The packer always writes lc 3, lp 0, pb 2 and a 4 MiB dictionary (so a file
// begins 5D 00 00 40 00), the exact size and no end marker; it encodes with
// 32 fast bytes and the bt4 match finder. The unpacker takes the properties
// and dictionary from the header and stops after the stated size; it also
// reads the form that `xz --format=lzma` writes: size -1 ("unknown") and an
// end marker closing the data. Failures throw brio::Error.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace brio {

class LzmaAlone {
 public:
  static constexpr size_t kHeaderSize = 13;
  static constexpr uint8_t kProperties = 0x5D;
  static constexpr uint32_t kDictionarySize = 1u << 22;

  // Fills the buffer with up to its size in bytes; 0 at the end of the input.
  using Reader = std::function<size_t(std::span<uint8_t> buffer)>;
  using Writer = std::function<void(std::span<const uint8_t> bytes)>;

  // Packs exactly `size` bytes taken from `read`.
  static void Pack(uint64_t size, const Reader& read, const Writer& write);
  // Unpacks one stream taken from `read`; bytes after its end are not read.
  static void Unpack(const Reader& read, const Writer& write);
  // The same for a stream that may unpack to at most `limit` bytes (outside
  // input): a header that states more fails at once, an unstated size fails
  // as soon as the output passes the limit, and the decoder's dictionary is
  // never larger than the limit, whatever the header asks for.
  static void Unpack(const Reader& read, const Writer& write, uint64_t limit);

  static std::vector<uint8_t> Pack(std::span<const uint8_t> bytes);
  static void Unpack(std::span<const uint8_t> packed, const Writer& write);
  static std::vector<uint8_t> Unpack(std::span<const uint8_t> packed);
};

}  // namespace brio
