// Any bytes as a key and a ciphertext: the first byte gives the key's length,
// the rest after the key is tried as Base64 text and as raw ciphertext. The
// same rest must also survive encryption and decryption unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <brio/core/encrypt_kit.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t keyLength = std::min<size_t>(data[0] % 32, size - 1);
  std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
  std::string rest(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);
  try {
    brio::EncryptKit::DeTripleDESC(key, rest);
  } catch (const brio::Error&) {
  }
  try {
    brio::EncryptKit::DeTripleDESC(key, std::vector<uint8_t>(rest.begin(), rest.end()));
  } catch (const brio::Error&) {
  }
  if (brio::EncryptKit::DeTripleDESC(key, brio::EncryptKit::TripleDESC(key, rest)) != rest) std::abort();
  return 0;
}
