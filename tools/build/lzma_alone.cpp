#include "tools/build/lzma_alone.h"

#include <lzma.h>

#include <string>

#include "engine/error.h"

namespace brio::build {

std::vector<uint8_t> PackLzmaAlone(std::span<const uint8_t> bytes) {
  lzma_options_lzma options;
  if (lzma_lzma_preset(&options, 6) != 0) throw Error("LZMA preset unavailable");
  lzma_stream stream = LZMA_STREAM_INIT;
  if (lzma_alone_encoder(&stream, &options) != LZMA_OK) throw Error("cannot start the LZMA encoder");
  std::vector<uint8_t> out(bytes.size() + bytes.size() / 3 + 1024);
  stream.next_in = bytes.data();
  stream.avail_in = bytes.size();
  stream.next_out = out.data();
  stream.avail_out = out.size();
  lzma_ret result;
  while ((result = lzma_code(&stream, LZMA_FINISH)) == LZMA_OK) {
    size_t used = out.size() - stream.avail_out;
    out.resize(out.size() * 2);
    stream.next_out = out.data() + used;
    stream.avail_out = out.size() - used;
  }
  out.resize(out.size() - stream.avail_out);
  lzma_end(&stream);
  if (result != LZMA_STREAM_END) throw Error("LZMA packing failed (code " + std::to_string(result) + ")");
  // The encoder marks the size unknown and ends the data with an end
  // marker; readers accept the marker with a known size too.
  uint64_t size = bytes.size();
  for (int i = 0; i < 8; ++i) out[5 + i] = static_cast<uint8_t>(size >> (8 * i));
  return out;
}

}  // namespace brio::build
