#pragma once
// Message digests over OpenSSL's libcrypto, and their text forms.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace brio {

using Md5Digest = std::array<uint8_t, 16>;
using Sha1Digest = std::array<uint8_t, 20>;

Md5Digest Md5(std::span<const uint8_t> bytes);

// MD5 of data that arrives in pieces, such as a file read block by block.
class Md5Stream {
 public:
  Md5Stream();
  ~Md5Stream();
  Md5Stream(const Md5Stream&) = delete;
  Md5Stream& operator=(const Md5Stream&) = delete;

  void Update(std::span<const uint8_t> bytes);
  // The digest of everything given to Update; the stream is spent afterwards.
  Md5Digest Finish();

 private:
  evp_md_ctx_st* context_;
};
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
