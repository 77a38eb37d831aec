#pragma once
// Text read from a file: a byte-order mark (UTF-8, UTF-16 or UTF-32, either
// byte order) selects the encoding and is dropped; without one the bytes are
// UTF-8 already and pass unchanged. UTF-16 and UTF-32 code units that do not
// form a character become U+FFFD.
#include <cstdint>
#include <span>
#include <string>

namespace brio {

std::string DecodeText(std::span<const uint8_t> bytes);

}  // namespace brio
