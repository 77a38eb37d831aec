#pragma once
// Ed25519 signatures of code assets (game code modules and interface
// images), over OpenSSL's libcrypto. The content build signs with the
// private key given on its command line; the player verifies with the
// public key that the application package carries, so that downloaded code
// runs only when it comes from whoever holds the private key.
//
// What is signed is a fixed text naming the kind of asset, a zero byte, and
// the asset's unpacked bytes: a signature made for an interface image can
// never pass for a module's, or the other way round. The same message signs
// and verifies with `openssl pkeyutl -rawin` as well.
//
// Keys are PEM texts as `openssl genpkey -algorithm ed25519` and
// `openssl pkey -pubout` write them. A signature is its 64 raw bytes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct evp_pkey_st;

namespace brio::engine {

inline constexpr size_t kSignatureSize = 64;

enum class SignedKind { CodeModule, InterfaceImage };

// The bytes that are actually signed for an asset of `kind`.
std::vector<uint8_t> SignedMessage(SignedKind kind, std::span<const uint8_t> bytes);

class SigningKey {
 public:
  // brio::Error when the text is not a PEM Ed25519 private key (or the
  // file cannot be read), saying which.
  static SigningKey FromPem(std::string_view pem);
  static SigningKey FromPemFile(const std::filesystem::path& file);

  std::vector<uint8_t> Sign(SignedKind kind, std::span<const uint8_t> bytes) const;
  // The matching public key as PEM text.
  std::string PublicKeyPem() const;

 private:
  explicit SigningKey(std::shared_ptr<evp_pkey_st> key) : key_(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> key_;
};

class VerifyKey {
 public:
  // brio::Error when the text is not a PEM Ed25519 public key.
  static VerifyKey FromPem(std::string_view pem);

  // Whether `signature` is this key's signature of `bytes` as `kind`.
  bool Verify(SignedKind kind, std::span<const uint8_t> bytes, std::span<const uint8_t> signature) const;
  // The first 16 hex digits of the SHA-256 of the raw key, for messages.
  std::string Fingerprint() const;

 private:
  explicit VerifyKey(std::shared_ptr<evp_pkey_st> key) : key_(std::move(key)) {}
  std::shared_ptr<evp_pkey_st> key_;
};

}  // namespace brio::engine
