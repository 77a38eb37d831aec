/*
 * Runs ToLowerText over a table of ASCII, accented, Greek and Cyrillic text and of bytes that are
 * not valid UTF-8.
 */
#include <brio/core/text_case.h>

#include <gtest/gtest.h>

namespace brio {
namespace {

TEST(TextCase, LowerCasesEveryCodePointAndKeepsBadBytes) {
  struct Case {
    const char* text;
    const char* lower;
  };
  // A capital sigma at the end of a word becomes σ too, not the final form ς. The last row splits
  // its literals because a B right after \xFF would be read as a further hex digit.
  const Case cases[] = {
      {"", ""},
      {"Assets/Content/CORE", "assets/content/core"},
      {"ÄÖÜ ÀÉÎ", "äöü àéî"},
      {"ΣΑΣ Москва", "σασ москва"},
      {"ß already", "ß already"},
      {"A\xFF" "B\xC3", "a\xFF" "b\xC3"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToLowerText(c.text), c.lower) << c.text;
}

}  // namespace
}  // namespace brio
