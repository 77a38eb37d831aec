// Any bytes as the LZMA1 data behind a valid header (the packer's properties
// and dictionary), once with the input's length as the stated size and once
// with the size unknown, so that the fuzzer works on the decoder rather than
// on the header; and once more with the size unknown and a limit, as the
// update unpacks a bundle, which must never write past it.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include <brio/core/lzma_alone.h>
#include <brio/engine/error.h>

namespace {

constexpr size_t kOutputLimit = 1u << 20;

void Unpack(const std::vector<uint8_t>& file) {
  size_t produced = 0;
  try {
    brio::LzmaAlone::Unpack(std::span<const uint8_t>(file), [&](std::span<const uint8_t> bytes) {
      produced += bytes.size();
      if (produced > kOutputLimit) throw brio::Error("output limit");
    });
  } catch (const brio::Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> file = {0x5D, 0x00, 0x00, 0x40, 0x00};
  uint64_t stated = size * 4;
  for (int i = 0; i < 8; ++i) file.push_back(static_cast<uint8_t>(stated >> (8 * i)));
  file.insert(file.end(), data, data + size);
  Unpack(file);
  for (int i = 5; i < 13; ++i) file[static_cast<size_t>(i)] = 0xFF;
  Unpack(file);

  const uint64_t limit = size * 2;
  uint64_t written = 0;
  std::span<const uint8_t> rest(file);
  auto read = [&rest](std::span<uint8_t> buffer) {
    size_t n = std::min(buffer.size(), rest.size());
    std::copy_n(rest.begin(), n, buffer.begin());
    rest = rest.subspan(n);
    return n;
  };
  try {
    brio::LzmaAlone::Unpack(read, [&written](std::span<const uint8_t> bytes) { written += bytes.size(); }, limit);
  } catch (const brio::Error&) {
  }
  if (written > limit) std::abort();
  return 0;
}
