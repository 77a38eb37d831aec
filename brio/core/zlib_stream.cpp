/*
 * Packs and unpacks whole buffers through zlib's streaming interface. Both directions loop in the
 * same way: Feed supplies input when the last slice is used up, Reserve adds an output block, and
 * the vector is then trimmed to what zlib wrote. The loop ends at Z_STREAM_END or with an Error.
 */
#include <brio/core/zlib_stream.h>

#include <zlib.h>

#include <limits>
#include <string>

#include <brio/engine/error.h>

namespace brio {
namespace {

constexpr size_t kBlock = 1 << 16;
// zlib counts in 32-bit units; larger inputs go in slices of this size.
constexpr size_t kSlice = std::numeric_limits<uInt>::max();

[[noreturn]] void Fail(const char* what, const z_stream& stream) {
  throw Error(std::string("zlib: ") + what + (stream.msg != nullptr ? std::string(": ") + stream.msg : std::string()));
}

// Gives the stream the next slice of `rest`.
void Feed(z_stream& stream, std::span<const uint8_t>& rest) {
  size_t slice = std::min(rest.size(), kSlice);
  stream.next_in = const_cast<Bytef*>(rest.data());
  stream.avail_in = static_cast<uInt>(slice);
  rest = rest.subspan(slice);
}

// Makes room for one more block of output at the end of `out`; the length before it.
size_t Reserve(z_stream& stream, std::vector<uint8_t>& out) {
  size_t used = out.size();
  out.resize(used + kBlock);
  // Set again for each block, because the resize may have moved the buffer.
  stream.next_out = out.data() + used;
  stream.avail_out = kBlock;
  return used;
}

}  // namespace

std::vector<uint8_t> ZlibStream::Pack(std::span<const uint8_t> bytes) {
  // Zeroed fields make zlib use its default allocator; the init call reads them.
  z_stream stream{};
  if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) Fail("could not start packing", stream);
  std::vector<uint8_t> packed;
  std::span<const uint8_t> rest = bytes;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    if (stream.avail_in == 0) Feed(stream, rest);
    size_t used = Reserve(stream, packed);
    // Once the last slice has been fed, rest is empty and every further call asks to finish, as
    // zlib requires until the stream ends. Empty input finishes from the first call.
    code = deflate(&stream, rest.empty() ? Z_FINISH : Z_NO_FLUSH);
    // If zlib writes 100 bytes into the first block, avail_out is 65436 and the size becomes 0 +
    // 65536 - 65436 = 100.
    packed.resize(used + kBlock - stream.avail_out);
    // Z_BUF_ERROR only means that no progress was possible; the next round brings a fresh output
    // block.
    if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
      deflateEnd(&stream);
      Fail("packing failed", stream);
    }
  }
  deflateEnd(&stream);
  return packed;
}

std::vector<uint8_t> ZlibStream::Unpack(std::span<const uint8_t> packed) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) Fail("could not start unpacking", stream);
  std::vector<uint8_t> bytes;
  std::span<const uint8_t> rest = packed;
  int code = Z_OK;
  while (code != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      if (rest.empty()) {
        // Freed by hand before the throw, since z_stream has no destructor to release zlib's
        // state.
        inflateEnd(&stream);
        throw Error("zlib: the packed data ends early");
      }
      Feed(stream, rest);
    }
    size_t used = Reserve(stream, bytes);
    code = inflate(&stream, Z_NO_FLUSH);
    bytes.resize(used + kBlock - stream.avail_out);
    if (code == Z_NEED_DICT || code == Z_DATA_ERROR || code == Z_MEM_ERROR || code == Z_STREAM_ERROR) {
      inflateEnd(&stream);
      Fail(code == Z_MEM_ERROR ? "out of memory" : "the packed data is corrupt", stream);
    }
  }
  // Leftovers may sit in the slice already fed or in slices not yet fed, so both are checked.
  bool trailing = stream.avail_in > 0 || !rest.empty();
  inflateEnd(&stream);
  if (trailing) throw Error("zlib: bytes follow the end of the packed data");
  return bytes;
}

}  // namespace brio
