/*
 * Runs the openssl tool once to write a self-signed certificate and its unencrypted key into the
 * caller's folder, and returns both paths.
 */
#include "support/test_certificate.h"

#include <gtest/gtest.h>

#include "support/shell.h"

namespace brio::test {

TestCertificate MakeTestCertificate(const TempDir& dir, const std::string& names, const std::string& stem) {
  TestCertificate made{dir / (stem + ".crt"), dir / (stem + ".key")};
  int status = Shell("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj /CN=brio-test"
                     " -addext subjectAltName=" + names + " -keyout '" + made.keyFile + "' -out '" + made.certificateFile +
                     "' 2>/dev/null");
  // Not ASSERT_EQ, which needs a function returning void; after a failure the paths are still
  // returned.
  EXPECT_EQ(status, 0) << "openssl could not make a certificate";
  return made;
}

}  // namespace brio::test
