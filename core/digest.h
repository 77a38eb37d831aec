#pragma once
// Message digests over OpenSSL's libcrypto, and their text forms.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace brio {

using Md5Digest = std::array<uint8_t, 16>;
using Sha1Digest = std::array<uint8_t, 20>;

Md5Digest Md5(std::span<const uint8_t> bytes);
Md5Digest Md5(std::string_view text);
Sha1Digest Sha1(std::span<const uint8_t> bytes);
Sha1Digest Sha1(std::string_view text);

// Each byte formatted with a composite numeric format and the pieces
// concatenated: "x2" gives two lower-case hex digits a byte, "X2" upper case,
// "x" (or "X") as few digits as needed. An unknown format fails with brio::Error.
std::string FormatBytes(std::span<const uint8_t> bytes, std::string_view format);

// The usual 32 (or 40) lower-case hex digits.
std::string ToHex(std::span<const uint8_t> bytes);

}  // namespace brio
