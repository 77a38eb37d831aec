#pragma once
// A self-signed TLS certificate and its key, made by the openssl tool, for
// servers that tests reach over wss:// or https://.
#include <string>

#include "support/temp_dir.h"

namespace brio::test {

struct TestCertificate {
  std::string certificateFile;  // PEM
  std::string keyFile;          // PEM
};

// A certificate valid for the subject alternative names `names`
// ("IP:127.0.0.1,DNS:localhost"), written into `dir` under `stem`.
TestCertificate MakeTestCertificate(const TempDir& dir, const std::string& names, const std::string& stem = "server");

}  // namespace brio::test
