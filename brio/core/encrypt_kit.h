#pragma once
// EncryptKit: digests and the symmetric cipher, over OpenSSL's libcrypto.
// The cipher is two-key Triple DES in ECB mode with PKCS#7 padding; its key is
// the MD5 digest of the key text's UTF-8 bytes (bytes 0-7 as K1 and K3, 8-15
// as K2). Every key comes from the caller; none is built in. Failures are
// thrown (brio::Error): malformed Base64, a ciphertext whose length is not a
// multiple of 8, bad padding (which is also what a wrong key gives).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brio {

class EncryptKit {
 public:
  // MD5 of the text's UTF-8 bytes.
  static std::array<uint8_t, 16> ComputeHash(const std::string& strToEncrypt);
  // The same digest, each byte written with `format` ("x2": 32 lower-case hex digits).
  static std::string ComputeHash(const std::string& strToEncrypt, const std::string& format);
  // SHA-1 of the text's UTF-8 bytes as 40 lower-case hex digits.
  static std::string SHA1Key(const std::string& strToEncrypt);

  static std::vector<uint8_t> TripleDESC(const std::string& key, const std::vector<uint8_t>& value);
  // Encrypts the text's UTF-8 bytes; the result in Base64 (standard alphabet, padded).
  static std::string TripleDESC(const std::string& key, const std::string& value);
  static std::vector<uint8_t> DeTripleDESC(const std::string& key, const std::vector<uint8_t>& value);
  // Base64-decodes `value` (StringKit::FromBase64), decrypts, and reads the
  // result as UTF-8.
  static std::string DeTripleDESC(const std::string& key, const std::string& value);
};

}  // namespace brio
