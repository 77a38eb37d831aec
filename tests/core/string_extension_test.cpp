/*
 * Checks the string helpers for hex text, MD5 digests and changing the case of a first letter. The
 * hex and digest checks work on bytes, while the case checks work on whole UTF-8 code points. Each
 * table row pairs an input with its exact expected text.
 */
#include <gtest/gtest.h>

#include <string>

#include <brio/core/string_extension.h>
#include <brio/engine/error.h>

using brio::StringExtension;

TEST(StringExtension, ComputeHexWritesEachByteWithoutLeadingZero) {
  // The bytes 0a and 41 give "a41", not "0a41", so the text can't always be split back into bytes.
  // The zero byte needs an explicit length, since a plain literal would end at it.
  const std::pair<std::string, const char*> cases[] = {
      {"\nA", "a41"},
      {"", ""},
      {std::string(1, '\0'), "0"},
      {"\x01\xff", "1ff"},
      {"é", "c3a9"},
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(StringExtension::ComputeHex(text), hex) << hex;
}

TEST(StringExtension, ComputeHashIsTheMd5DigestInTheGivenFormat) {
  EXPECT_EQ(StringExtension::ComputeHash(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(StringExtension::ComputeHash("The quick brown fox jumps over the lazy dog"),
            "9e107d9d372bb6826bd81d3542a419d6");
  // "X2" gives upper-case digits, and an unknown format such as "q9" throws.
  EXPECT_EQ(StringExtension::ComputeHash("The quick brown fox jumps over the lazy dog", "X2"),
            "9E107D9D372BB6826BD81D3542A419D6");
  EXPECT_THROW(StringExtension::ComputeHash("a", "q9"), brio::Error);
}

TEST(StringExtension, UpperAndLowerFirstChangeOnlyTheFirstCodePoint) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  // Equal columns mean that there is nothing to change. The last literal is split because "abc"
  // would otherwise be read as part of the hex escape.
  const Case cases[] = {
      {"", "", ""},
      {"abc", "Abc", "abc"},
      {"ABC", "ABC", "aBC"},
      {"x", "X", "x"},
      {"éclair", "Éclair", "éclair"},
      {"Ωmega Ω", "Ωmega Ω", "ωmega Ω"},
      {"дом", "Дом", "дом"},
      {"1abc", "1abc", "1abc"},
      {"日本", "日本", "日本"},
      {"\xff" "abc", "\xff" "abc", "\xff" "abc"},  // not UTF-8: left alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExtension::UpperFirst(c.text), c.upper) << c.text;
    EXPECT_EQ(StringExtension::LowerFirst(c.text), c.lower) << c.text;
  }
}
