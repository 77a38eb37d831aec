/*
 * Signs and verifies code assets with Ed25519 through libcrypto. ReadKey turns PEM text into a key
 * for both key classes, and Sign and Verify both build their input with SignedMessage, so the two
 * sides agree on the exact bytes. Unusable keys and failed signing throw Error with a reason,
 * while a signature that does not match makes Verify return false.
 */
#include <brio/engine/code/code_signature.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <array>
#include <fstream>
#include <iterator>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

// These texts are part of what is signed: changing one invalidates each existing signature of that
// kind.
std::string_view ContextText(SignedKind kind) {
  return kind == SignedKind::CodeModule ? "brio code module" : "brio interface image";
}

// The reason OpenSSL gives for the last failure, clearing its queue.
std::string OpenSslReason() {
  // ERR_get_error takes the oldest queued entry. The rest is dropped so that it cannot turn up as
  // the reason for a later, unrelated failure.
  unsigned long code = ERR_get_error();
  ERR_clear_error();
  if (code == 0) return "no reason given";
  std::array<char, 256> text{};
  ERR_error_string_n(code, text.data(), text.size());
  return text.data();
}

using Reader = evp_pkey_st* (*)(BIO*, evp_pkey_st**, pem_password_cb*, void*);

std::shared_ptr<evp_pkey_st> ReadKey(std::string_view pem, Reader read, const char* what) {
  // The BIO reads straight from pem's memory without copying it, so the text must stay alive until
  // the key has been read.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), BIO_free);
  if (!bio) throw Error("out of memory reading a key");
  std::shared_ptr<evp_pkey_st> key(read(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  if (!key) throw Error(std::string("not a PEM ") + what + " (" + OpenSslReason() + ")");
  // The PEM readers accept other key types too, such as RSA, so the type has to be checked
  // separately.
  if (EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) throw Error(std::string("the ") + what + " is not an Ed25519 key");
  return key;
}

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

DigestContext NewContext() {
  DigestContext context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context) throw Error("out of memory for a signature");
  return context;
}

}  // namespace

// Neither context text contains a zero byte, so the first zero marks where the asset begins. For
// 100 asset bytes, a code module's message has 16 + 1 + 100 = 117 bytes and an interface image's
// 20 + 1 + 100 = 121.
std::vector<uint8_t> SignedMessage(SignedKind kind, std::span<const uint8_t> bytes) {
  std::string_view context = ContextText(kind);
  std::vector<uint8_t> message(context.begin(), context.end());
  message.push_back(0);
  message.insert(message.end(), bytes.begin(), bytes.end());
  return message;
}

SigningKey SigningKey::FromPem(std::string_view pem) {
  return SigningKey(ReadKey(pem, PEM_read_bio_PrivateKey, "Ed25519 private key"));
}

SigningKey SigningKey::FromPemFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Error(file.string() + ": cannot be read");
  std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  try {
    return FromPem(pem);
  } catch (const Error& error) {
    throw Error(file.string() + ": " + error.what());
  }
}

std::vector<uint8_t> SigningKey::Sign(SignedKind kind, std::span<const uint8_t> bytes) const {
  std::vector<uint8_t> message = SignedMessage(kind, bytes);
  DigestContext context = NewContext();
  std::vector<uint8_t> signature(kSignatureSize);
  // Goes in as the room available and comes back as the number of bytes written.
  size_t size = signature.size();
  // No digest is named because Ed25519 does its own hashing. It also works only in one call over
  // the whole message, which is why the message is assembled in memory.
  if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key_.get()) != 1 ||
      EVP_DigestSign(context.get(), signature.data(), &size, message.data(), message.size()) != 1 ||
      size != kSignatureSize) {
    throw Error("signing failed (" + OpenSslReason() + ")");
  }
  return signature;
}

std::string SigningKey::PublicKeyPem() const {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
  if (!bio || PEM_write_bio_PUBKEY(bio.get(), key_.get()) != 1) throw Error("cannot write the public key (" + OpenSslReason() + ")");
  char* data = nullptr;
  // data points into the BIO's own buffer, which has no terminating zero and is freed with bio, so
  // the text is copied out by length.
  long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

VerifyKey VerifyKey::FromPem(std::string_view pem) {
  return VerifyKey(ReadKey(pem, PEM_read_bio_PUBKEY, "Ed25519 public key"));
}

bool VerifyKey::Verify(SignedKind kind, std::span<const uint8_t> bytes, std::span<const uint8_t> signature) const {
  if (signature.size() != kSignatureSize) return false;
  std::vector<uint8_t> message = SignedMessage(kind, bytes);
  DigestContext context = NewContext();
  bool good = EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key_.get()) == 1 &&
              EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
  // A failed verification leaves entries in OpenSSL's error queue; without this, a later
  // OpenSslReason could report them.
  ERR_clear_error();
  return good;
}

// Returns "unknown" instead of throwing when OpenSSL fails. CodeLoader also puts this text in
// front of the signature to identify loaded modules.
std::string VerifyKey::Fingerprint() const {
  std::array<uint8_t, 32> raw{};
  size_t size = raw.size();
  std::array<uint8_t, 32> digest{};
  unsigned int digestSize = 0;
  if (EVP_PKEY_get_raw_public_key(key_.get(), raw.data(), &size) != 1 ||
      EVP_Digest(raw.data(), size, digest.data(), &digestSize, EVP_sha256(), nullptr) != 1) {
    return "unknown";
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  // Eight digest bytes give 16 digits, high half first: 0xa7 becomes "a" and then "7".
  for (size_t i = 0; i < 8; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

}  // namespace brio::engine
