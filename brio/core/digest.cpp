/*
 * Computes MD5 and SHA-1 digests through OpenSSL's EVP interface and writes bytes as hexadecimal
 * text. The one-shot overloads share the Digest template, while Md5Stream keeps a context between
 * calls: construct it, call Update for each piece, then Finish once. A failure reported by OpenSSL
 * becomes an Error.
 */
#include <brio/core/digest.h>

#include <openssl/evp.h>

#include <charconv>
#include <memory>

#include <brio/engine/error.h>

namespace brio {
namespace {

// N must be the size that md produces, because OpenSSL writes into out before length is compared
// with N.
template <size_t N>
std::array<uint8_t, N> Digest(const EVP_MD* md, const void* data, size_t size) {
  std::array<uint8_t, N> out{};
  unsigned int length = 0;
  if (EVP_Digest(data, size, out.data(), &length, md, nullptr) != 1 || length != N) {
    throw Error("digest failed");
  }
  return out;
}

}  // namespace

Md5Digest Md5(std::span<const uint8_t> bytes) { return Digest<16>(EVP_md5(), bytes.data(), bytes.size()); }
Md5Stream::Md5Stream() : context_(EVP_MD_CTX_new()) {
  if (context_ == nullptr || EVP_DigestInit_ex(context_, EVP_md5(), nullptr) != 1) {
    // The destructor does not run when a constructor throws, so the context is released here;
    // EVP_MD_CTX_free accepts the null of a failed allocation.
    EVP_MD_CTX_free(context_);
    throw Error("digest failed");
  }
}

Md5Stream::~Md5Stream() { EVP_MD_CTX_free(context_); }

void Md5Stream::Update(std::span<const uint8_t> bytes) {
  if (EVP_DigestUpdate(context_, bytes.data(), bytes.size()) != 1) throw Error("digest failed");
}

Md5Digest Md5Stream::Finish() {
  Md5Digest out{};
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(context_, out.data(), &length) != 1 || length != out.size()) throw Error("digest failed");
  return out;
}

Md5Digest Md5(std::string_view text) { return Digest<16>(EVP_md5(), text.data(), text.size()); }
Sha1Digest Sha1(std::span<const uint8_t> bytes) { return Digest<20>(EVP_sha1(), bytes.data(), bytes.size()); }
Sha1Digest Sha1(std::string_view text) { return Digest<20>(EVP_sha1(), text.data(), text.size()); }

std::string FormatBytes(std::span<const uint8_t> bytes, std::string_view format) {
  if (format.empty() || (format[0] != 'x' && format[0] != 'X')) {
    throw Error("unsupported byte format: " + std::string(format));
  }
  int width = 0;
  if (format.size() > 1) {
    auto [end, ec] = std::from_chars(format.data() + 1, format.data() + format.size(), width);
    // The number must reach the end of the format, so x2z is refused.
    if (ec != std::errc() || end != format.data() + format.size() || width > 64) {
      throw Error("unsupported byte format: " + std::string(format));
    }
  }
  const char* digits = format[0] == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * static_cast<size_t>(width > 2 ? width : 2));
  for (uint8_t byte : bytes) {
    char piece[2];
    int n = 0;
    // The high digit is left out when it is zero, and padding then fills up to width: byte 10
    // gives a with x, 0a with x2 and 00a with x3.
    if (byte >= 16) piece[n++] = digits[byte >> 4];
    piece[n++] = digits[byte & 15];
    for (int pad = n; pad < width; ++pad) text += '0';
    text.append(piece, static_cast<size_t>(n));
  }
  return text;
}

std::string ToHex(std::span<const uint8_t> bytes) { return FormatBytes(bytes, "x2"); }

}  // namespace brio
