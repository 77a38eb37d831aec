/*
 * Checks MD5 and SHA-1 against well-known values, the formatting of bytes as hex, and that MD5 fed
 * in pieces equals MD5 of the whole.
 */
#include <gtest/gtest.h>

#include <brio/core/digest.h>
#include <brio/engine/error.h>

TEST(Digest, KnownVectorsAndFormats) {
  EXPECT_EQ(brio::ToHex(brio::Md5("")), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(brio::ToHex(brio::Md5("abc")), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(brio::ToHex(brio::Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  const uint8_t bytes[] = {0x0a, 0x41, 0x00};
  EXPECT_EQ(brio::FormatBytes(bytes, "x2"), "0a4100");
  EXPECT_EQ(brio::FormatBytes(bytes, "X2"), "0A4100");
  // Without the 2 there is no padding: 0x0a, 0x41 and 0x00 become "a", "41" and "0".
  EXPECT_EQ(brio::FormatBytes(bytes, "x"), "a410");
  EXPECT_THROW(brio::FormatBytes(bytes, "d2"), brio::Error);
}

TEST(Digest, Md5StreamOfPiecesEqualsTheWhole) {
  std::string text;
  for (int i = 0; i < 10000; ++i) text += static_cast<char>(i * 31);
  brio::Md5Stream stream;
  // 777 is not a multiple of MD5's 64-byte block, so the pieces end inside blocks and the stream
  // has to carry the rest over. The last piece is shorter: 10000 - 12 * 777 = 676 bytes.
  for (size_t at = 0; at < text.size(); at += 777) stream.Update(std::span(reinterpret_cast<const uint8_t*>(text.data()) + at, std::min<size_t>(777, text.size() - at)));
  EXPECT_EQ(stream.Finish(), brio::Md5(text));
}
