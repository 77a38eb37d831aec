#include <brio/core/lzma_alone.h>

#include <lzma.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include <brio/engine/error.h>

namespace brio {
namespace {

constexpr size_t kBlock = 1 << 16;
// The largest dictionary the unpacker allocates: the largest that LZMA
// packers write. A header may claim up to 4 GiB; believing it would let a
// 13-byte file reserve that much memory.
constexpr uint64_t kLargestDictionary = 1536ull << 20;
constexpr uint64_t kUnknownSize = UINT64_MAX;

class Coder {
 public:
  Coder() = default;
  ~Coder() { lzma_end(&stream_); }
  Coder(const Coder&) = delete;
  Coder& operator=(const Coder&) = delete;
  lzma_stream* operator->() { return &stream_; }
  lzma_stream* get() { return &stream_; }

 private:
  lzma_stream stream_ = LZMA_STREAM_INIT;
};

[[noreturn]] void Fail(lzma_ret code) {
  switch (code) {
    case LZMA_MEM_ERROR: throw Error("LZMA: out of memory");
    case LZMA_OPTIONS_ERROR: throw Error("LZMA: unsupported properties in the header");
    case LZMA_DATA_ERROR: throw Error("LZMA: the packed data is corrupt");
    case LZMA_BUF_ERROR: throw Error("LZMA: the packed data ends early");
    default: throw Error("LZMA: coder failed with code " + std::to_string(static_cast<int>(code)));
  }
}

void PutLittleEndian(uint8_t* out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t GetLittleEndian(const uint8_t* in, int bytes) {
  uint64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | in[i];
  return value;
}

// Reads until `buffer` is full or the input ends; the count read.
size_t ReadFully(const LzmaAlone::Reader& read, std::span<uint8_t> buffer) {
  size_t total = 0;
  while (total < buffer.size()) {
    size_t got = read(buffer.subspan(total));
    if (got == 0) break;
    total += got;
  }
  return total;
}

// Feeds the coder from `read` and hands its output to `write` until it
// reports the end of the stream; the number of input bytes taken.
uint64_t Run(Coder& coder, const LzmaAlone::Reader& read, const LzmaAlone::Writer& write) {
  // Not zeroed: every byte is written before it is read, and a file of a
  // few kilobytes should not pay for clearing two blocks.
  auto in = std::make_unique_for_overwrite<uint8_t[]>(kBlock);
  auto out = std::make_unique_for_overwrite<uint8_t[]>(kBlock);
  uint64_t taken = 0;
  lzma_action action = LZMA_RUN;
  for (;;) {
    if (coder->avail_in == 0 && action == LZMA_RUN) {
      size_t got = read({in.get(), kBlock});
      taken += got;
      coder->next_in = in.get();
      coder->avail_in = got;
      if (got == 0) action = LZMA_FINISH;
    }
    coder->next_out = out.get();
    coder->avail_out = kBlock;
    lzma_ret code = lzma_code(coder.get(), action);
    write({out.get(), kBlock - coder->avail_out});
    if (code == LZMA_STREAM_END) return taken;
    if (code != LZMA_OK) Fail(code);
  }
}

LzmaAlone::Reader FromMemory(std::span<const uint8_t>& rest) {
  return [&rest](std::span<uint8_t> buffer) {
    size_t n = std::min(buffer.size(), rest.size());
    std::copy_n(rest.begin(), n, buffer.begin());
    rest = rest.subspan(n);
    return n;
  };
}

LzmaAlone::Writer ToMemory(std::vector<uint8_t>& out) {
  return [&out](std::span<const uint8_t> bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); };
}

}  // namespace

void LzmaAlone::Pack(uint64_t size, const Reader& read, const Writer& write) {
  lzma_options_lzma options{};
  if (lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT)) throw Error("LZMA: no default preset");
  options.dict_size = kDictionarySize;
  options.lc = 3;
  options.lp = 0;
  options.pb = 2;
  options.mode = LZMA_MODE_NORMAL;
  options.nice_len = 32;
  options.mf = LZMA_MF_BT4;
  options.ext_flags = 0;  // no end marker: the header carries the size
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Coder coder;
  if (lzma_ret code = lzma_raw_encoder(coder.get(), filters); code != LZMA_OK) Fail(code);

  std::array<uint8_t, kHeaderSize> header{};
  header[0] = kProperties;
  PutLittleEndian(&header[1], kDictionarySize, 4);
  PutLittleEndian(&header[5], size, 8);
  write(header);

  if (Run(coder, read, write) != size) throw Error("LZMA: the input changed its length while it was packed");
}

void LzmaAlone::Unpack(const Reader& read, const Writer& write) { Unpack(read, write, kUnknownSize); }

void LzmaAlone::Unpack(const Reader& read, const Writer& write, uint64_t limit) {
  std::array<uint8_t, kHeaderSize> header{};
  if (ReadFully(read, header) != kHeaderSize) throw Error("LZMA: the header is incomplete");
  uint32_t properties = header[0];
  if (properties >= 9 * 5 * 5) throw Error("LZMA: the properties byte is out of range");
  uint64_t dictionary = GetLittleEndian(&header[1], 4);
  uint64_t size = GetLittleEndian(&header[5], 8);
  if (size != kUnknownSize && size > static_cast<uint64_t>(INT64_MAX)) throw Error("LZMA: the unpacked size is negative");
  if (size != kUnknownSize && size > limit) {
    throw Error("LZMA: the header gives " + std::to_string(size) + " unpacked bytes, more than the " + std::to_string(limit) + " expected");
  }

  lzma_options_lzma options{};
  options.lc = properties % 9;
  options.lp = (properties / 9) % 5;
  options.pb = properties / 45;
  // Matches reach no further back than the unpacked data, so a dictionary
  // larger than the data (or than the most it may be) is never used.
  uint64_t needed = std::min({dictionary, size, limit});
  if (needed > kLargestDictionary) throw Error("LZMA: the dictionary size " + std::to_string(dictionary) + " is too large");
  options.dict_size = static_cast<uint32_t>(std::max<uint64_t>(needed, LZMA_DICT_SIZE_MIN));
  // With a known size an end marker may still follow the data; without one it must.
  options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
  lzma_set_ext_size(options, size);
  const lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
  Coder coder;
  if (lzma_ret code = lzma_raw_decoder(coder.get(), filters); code != LZMA_OK) Fail(code);

  if (size == 0) return;
  if (size != kUnknownSize || limit == kUnknownSize) {
    Run(coder, read, write);
    return;
  }
  uint64_t produced = 0;
  Run(coder, read, [&](std::span<const uint8_t> bytes) {
    produced += bytes.size();
    if (produced > limit) throw Error("LZMA: the unpacked data is longer than " + std::to_string(limit) + " bytes");
    write(bytes);
  });
}

std::vector<uint8_t> LzmaAlone::Pack(std::span<const uint8_t> bytes) {
  std::vector<uint8_t> packed;
  std::span<const uint8_t> rest = bytes;
  Pack(bytes.size(), FromMemory(rest), ToMemory(packed));
  return packed;
}

void LzmaAlone::Unpack(std::span<const uint8_t> packed, const Writer& write) {
  std::span<const uint8_t> rest = packed;
  Unpack(FromMemory(rest), write);
}

std::vector<uint8_t> LzmaAlone::Unpack(std::span<const uint8_t> packed) {
  std::vector<uint8_t> bytes;
  Unpack(packed, ToMemory(bytes));
  return bytes;
}

}  // namespace brio
