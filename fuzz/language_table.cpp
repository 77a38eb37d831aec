// Language tables are downloaded content: reading one never fails, every
// key and text it keeps is non-empty UTF-8 without white space at its ends
// or a carriage return, every line read on its own is UTF-8, and using a
// text as a format either works or fails with brio::Error.
#include <any>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <brio/core/composite_format.h>
#include <brio/engine/error.h>
#include <brio/engine/utf8.h>
#include <brio/ui/byte_reader.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const brio::ByteReader::Dictionary table = brio::ByteReader(bytes).ReadDictionary("fuzz.txt");
  const std::vector<std::any> args = {std::string("玩家"), 42, 2.5, int64_t{-7}};
  for (const auto& [key, text] : table) {
    if (key.empty() || text.empty()) std::abort();
    if (!brio::engine::IsValidUtf8(key) || !brio::engine::IsValidUtf8(text)) std::abort();
    if (key.find_first_of("\r\n") != std::string::npos || text.find('\r') != std::string::npos) std::abort();
    if (key.front() == ' ' || key.back() == ' ' || text.front() == ' ' || text.back() == ' ') std::abort();
    try {
      brio::CompositeFormat(text, args);
    } catch (const brio::Error&) {
    }
  }
  for (bool skip : {true, false}) {
    brio::ByteReader lines(bytes);
    std::size_t count = 0;
    while (auto line = lines.ReadLine(skip)) {
      if (!brio::engine::IsValidUtf8(*line) || ++count > size + 1) std::abort();
    }
  }
  return 0;
}
