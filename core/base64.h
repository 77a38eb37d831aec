#pragma once
// Base64 of RFC 4648: the standard alphabet, with padding.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brio {

std::string EncodeBase64(std::span<const uint8_t> bytes);
// Fails with brio::Error unless `text` is whole groups of four characters of
// the alphabet, with "=" padding only at the end.
std::vector<uint8_t> DecodeBase64(std::string_view text);

}  // namespace brio
