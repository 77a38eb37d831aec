/*
 * Makes both private keys, then derives the package's public key from its private one; a failed
 * command fails the test but the constructor goes on.
 */
#include "support/signing_keys.h"

#include <gtest/gtest.h>

#include "support/shell.h"

namespace brio::test {

SigningKeys::SigningKeys() {
  for (const auto& key : {privateKey(), strangerKey()}) {
    EXPECT_EQ(Shell("openssl genpkey -algorithm ed25519 -out '" + key.string() + "'"), 0);
  }
  EXPECT_EQ(Shell("openssl pkey -in '" + privateKey().string() + "' -pubout -out '" + publicKey().string() + "'"), 0);
}

}  // namespace brio::test
