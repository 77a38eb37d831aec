#pragma once
// Ed25519 key pairs made with the openssl tool for one test: the package's
// own pair and a stranger's, as PEM files in a temporary folder.
#include <filesystem>
#include <string>

#include <brio/engine/code/code_signature.h>
#include "support/temp_dir.h"

namespace brio::test {

class SigningKeys {
 public:
  SigningKeys();

  std::filesystem::path privateKey() const { return dir_.path() / "package.pem"; }
  std::filesystem::path publicKey() const { return dir_.path() / "package.pub.pem"; }
  std::filesystem::path strangerKey() const { return dir_.path() / "stranger.pem"; }

  std::string publicPem() const { return ReadFile(publicKey()); }
  engine::SigningKey signer() const { return engine::SigningKey::FromPemFile(privateKey()); }
  engine::SigningKey stranger() const { return engine::SigningKey::FromPemFile(strangerKey()); }
  engine::VerifyKey trusted() const { return engine::VerifyKey::FromPem(publicPem()); }

 private:
  TempDir dir_;
};

}  // namespace brio::test
