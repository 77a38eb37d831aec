/*
 * Converts between bytes and Base64 text with OpenSSL's block functions, adding the size limits,
 * input checks and length corrections around them.
 */
#include "core/base64.h"

#include <openssl/evp.h>

#include <cstdint>

#include "engine/error.h"

namespace brio {
namespace {

bool InAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string EncodeBase64(std::span<const uint8_t> bytes) {
  // The block functions count in int. At this limit, 1610612733 bytes, the text is 2147483644
  // characters and still fits.
  if (bytes.size() > INT32_MAX / 4 * 3) throw Error("Base64: the data is too long");
  // The extra byte is for the terminating NUL that EVP_EncodeBlock writes: 5 bytes need 9 here,
  // cut back to 8 below.
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(), static_cast<int>(bytes.size()));
  text.resize(static_cast<size_t>(length));
  return text;
}

std::vector<uint8_t> DecodeBase64(std::string_view text) {
  if (text.size() > INT32_MAX) throw Error("Base64: the text is too long");
  if (text.size() % 4 != 0) throw Error("Base64: the length is not a multiple of 4");
  size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
  for (size_t i = 0; i + padding < text.size(); ++i) {
    if (!InAlphabet(text[i])) throw Error("Base64: invalid character at position " + std::to_string(i));
  }
  std::vector<uint8_t> bytes(text.size() / 4 * 3);
  // EVP_DecodeBlock takes the text as it is (checked above) and counts padding as zero bytes.
  int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (length < 0) throw Error("Base64: the text is malformed");
  // For "TQ==" the decoder reports 3 bytes and padding is 2, which leaves the 1 real byte.
  bytes.resize(static_cast<size_t>(length) - padding);
  return bytes;
}

}  // namespace brio
