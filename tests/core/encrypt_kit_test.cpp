/*
 * Checks the hashing and Triple DES functions of EncryptKit against md5sum, sha1sum and openssl,
 * so the expected values come from separate programs instead of constants. Each text is written to
 * a file in a temporary directory, the tool runs on that file, and its output is compared with the
 * library's result for the same bytes. The last two tests need no tools: they cover the byte
 * overloads, the padding and the inputs that must throw brio::Error.
 */
#include <gtest/gtest.h>

#include <brio/core/digest.h>
#include <brio/core/encrypt_kit.h>
#include <brio/engine/error.h>
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using brio::EncryptKit;
using brio::test::ShellOutput;
using brio::test::TempDir;
using brio::test::WriteFile;

// Texts with non-ASCII characters, so that the UTF-8 bytes are what is hashed.
const std::string kTexts[] = {"", "abc", "p\xC3\xA4ssw\xC3\xB6rd \xE2\x9C\x93", std::string(1000, 'k')};

TEST(EncryptKit, DigestsMatchTheCommandLineTools) {
  TempDir dir;
  for (const std::string& text : kTexts) {
    WriteFile(dir / "t", text);
    std::string md5 = ShellOutput("md5sum " + (dir / "t")).substr(0, 32);
    EXPECT_EQ(EncryptKit::ComputeHash(text, "x2"), md5);
    EXPECT_EQ(brio::ToHex(EncryptKit::ComputeHash(text)), md5);
    std::string sha1 = EncryptKit::SHA1Key(text);
    EXPECT_EQ(sha1, ShellOutput("sha1sum " + (dir / "t")).substr(0, 40));
    EXPECT_EQ(sha1.size(), 40u);
  }
}

TEST(EncryptKit, TripleDesMatchesOpensslEncBothWays) {
  TempDir dir;
  const std::string key = "the caller's key \xE2\x9C\x93";
  // openssl takes the key as hex, and the 16 bytes of the MD5 digest give the 32 digits of a
  // two-key Triple DES key.
  std::string hexKey = brio::ToHex(brio::Md5(key));
  for (const std::string& text : kTexts) {
    WriteFile(dir / "plain", text);
    std::string openssl = ShellOutput("openssl enc -des-ede-ecb -K " + hexKey + " -a -A -in " + (dir / "plain"));
    EXPECT_EQ(EncryptKit::TripleDESC(key, text), openssl) << text.size();

    WriteFile(dir / "cipher.b64", openssl + "\n");
    EXPECT_EQ(ShellOutput("openssl enc -d -des-ede-ecb -K " + hexKey + " -a -A -in " + (dir / "cipher.b64")), text);
    EXPECT_EQ(EncryptKit::DeTripleDESC(key, openssl), text);
  }
}

TEST(EncryptKit, BytesRoundTripAndPadToWholeBlocks) {
  std::vector<uint8_t> value = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<uint8_t> cipher = EncryptKit::TripleDESC("k", value);
  EXPECT_EQ(cipher.size(), 16u);  // a whole block of padding follows a whole block
  EXPECT_EQ(EncryptKit::DeTripleDESC("k", cipher), value);
}

TEST(EncryptKit, WrongKeyAndMalformedInputFail) {
  std::string cipher = EncryptKit::TripleDESC("right", "a secret message");
  EXPECT_THROW(EncryptKit::DeTripleDESC("wrong", cipher), brio::Error);
  // The last entry is cut at a Base64 boundary but not at a cipher block: 16 bytes of text make 24
  // of cipher, or 32 characters, and the 28 that remain decode to 21 bytes.
  const std::string malformed[] = {"abc", "ab=c", "a===", "!!!!", cipher.substr(0, cipher.size() - 4)};
  for (const std::string& text : malformed) EXPECT_THROW(EncryptKit::DeTripleDESC("right", text), brio::Error) << text;
  EXPECT_THROW(EncryptKit::DeTripleDESC("right", std::vector<uint8_t>(7, 1)), brio::Error);
}

}  // namespace
