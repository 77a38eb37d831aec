/*
 * Offers digests and Triple DES for raw bytes and for text. The four cipher methods all go through
 * Run, which derives the key, sets up an OpenSSL context for that one call and either returns the
 * complete result or throws. The text overloads only add the Base64 step, after encrypting and
 * before decrypting. No state is kept between calls.
 */
#include <brio/core/encrypt_kit.h>

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <span>

#include <brio/core/digest.h>
#include <brio/core/string_kit.h>
#include <brio/engine/error.h>

namespace brio {
namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::span<const uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::vector<uint8_t> Run(const std::string& key, std::span<const uint8_t> input, bool encrypt) {
  // The length is passed to OpenSSL as an int and padding adds up to 8 bytes, so this limit keeps
  // both the cast and written + last in range.
  if (input.size() > static_cast<size_t>(INT32_MAX - 8)) throw Error("Triple DES: the data is too long");
  if (!encrypt && input.size() % 8 != 0) throw Error("Triple DES: the ciphertext length is not a multiple of 8");
  // Two-key Triple DES (K1, K2, K1) takes the 16 digest bytes as they are.
  Md5Digest cipherKey = Md5(key);
  CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!context || EVP_CipherInit_ex(context.get(), EVP_des_ede_ecb(), nullptr, cipherKey.data(), nullptr, encrypt ? 1 : 0) != 1) {
    // OpenSSL queues its errors per thread; emptying the queue keeps a later, unrelated call from
    // finding this failure.
    ERR_clear_error();
    throw Error("Triple DES: the cipher is not available");
  }
  // PKCS#7 adds 1 to 8 bytes when encrypting: 5 bytes of input give 8, and 16 give 24, which is
  // exactly input.size() + 8.
  std::vector<uint8_t> output(input.size() + 8);
  int written = 0;
  int last = 0;
  // When decrypting, the update holds back the last block so that the final call can check and
  // strip its padding; the final call therefore writes behind the bytes already there.
  if (EVP_CipherUpdate(context.get(), output.data(), &written, input.data(), static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(context.get(), output.data() + written, &last) != 1) {
    ERR_clear_error();
    throw Error(encrypt ? "Triple DES: encryption failed" : "Triple DES: bad padding (wrong key or corrupt data)");
  }
  output.resize(static_cast<size_t>(written + last));
  return output;
}

}  // namespace

std::array<uint8_t, 16> EncryptKit::ComputeHash(const std::string& strToEncrypt) { return Md5(strToEncrypt); }

std::string EncryptKit::ComputeHash(const std::string& strToEncrypt, const std::string& format) {
  return FormatBytes(Md5(strToEncrypt), format);
}

std::string EncryptKit::SHA1Key(const std::string& strToEncrypt) { return ToHex(Sha1(strToEncrypt)); }

std::vector<uint8_t> EncryptKit::TripleDESC(const std::string& key, const std::vector<uint8_t>& value) {
  return Run(key, value, true);
}

std::string EncryptKit::TripleDESC(const std::string& key, const std::string& value) {
  std::vector<uint8_t> cipher = Run(key, AsBytes(value), true);
  return StringKit::ToBase64({reinterpret_cast<const char*>(cipher.data()), cipher.size()});
}

std::vector<uint8_t> EncryptKit::DeTripleDESC(const std::string& key, const std::vector<uint8_t>& value) {
  return Run(key, value, false);
}

std::string EncryptKit::DeTripleDESC(const std::string& key, const std::string& value) {
  std::vector<uint8_t> plain = Run(key, AsBytes(StringKit::FromBase64(value)), false);
  return std::string(plain.begin(), plain.end());
}

}  // namespace brio
