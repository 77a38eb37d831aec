// Composite formats: placeholders, alignment, numeric formats and the
// errors a malformed text gives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include <brio/core/composite_format.h>
#include "support/error_message.h"

namespace brio::test {
namespace {

// Arguments are picked by index, so they may repeat or come in another order. Text arguments
// ignore a numeric format.
TEST(CompositeFormatTest, FillsPlaceholdersWithTheirArguments) {
  struct Case {
    const char* format;
    std::vector<std::any> args;
    const char* expected;
  };
  // D pads the digits and leaves the sign out of the count, so -5 with D3 is "-005". Halves round
  // away from zero (2.25 gives 2.3), but 9.995f is stored slightly below 9.995 and gives 9.99. A
  // value rounded to zero loses its minus sign. In the alignment case the emoji counts as one
  // character, so width 5 adds two spaces.
  const std::vector<Case> cases = {
      {"{0} has {1} gold", {std::string("玩家"), 42}, "玩家 has 42 gold"},
      {"{1}{0}{1}", {std::string("a"), std::string("b")}, "bab"},
      {"{0:D2}:{1:D2}", {5, int64_t{7}}, "05:07"},
      {"{0:D3}", {-5}, "-005"},
      {"{0:X}/{0:x4}", {255}, "FF/00ff"},
      {"{0:X}", {-1}, "FFFFFFFF"},
      {"{0:F1} {0:F} {1:N0} {2:N2}", {2.25, 1234567, -9876.5f}, "2.3 2.25 1,234,567 -9,876.50"},
      {"{0:F0} {1:F2} {2:F1} {3:N1}", {0.5, 9.995f, -0.04, 999999.96}, "1 9.99 0.0 1,000,000.0"},
      {"[{0,5}|{0,-5}]", {std::string("🙂ab")}, "[  🙂ab|🙂ab  ]"},
      {"{{0}} {0}", {true}, "{0} True"},
      {"{0:D2}", {std::string("text ignores formats")}, "text ignores formats"},
      {"no placeholders", {}, "no placeholders"},
  };
  for (const Case& c : cases) EXPECT_EQ(CompositeFormat(c.format, c.args), c.expected) << c.format;
}

TEST(CompositeFormatTest, MalformedTextsFailWithTheirPosition) {
  struct Case {
    const char* format;
    const char* message;
  };
  // The position is the index of the offending brace: 3 in "ab {", 2 in "a } b".
  const std::vector<Case> cases = {
      {"{1}", "at 0: no argument 1"},      {"ab {", "at 3: a '{' without '}'"},   {"a } b", "at 2: a lone '}'"},
      {"{x}", "at 0: bad placeholder"},    {"{}", "at 0: bad placeholder"},       {"{0,}", "at 0: bad alignment"},
      {"{0:Q}", "at 0: unknown format Q"}, {"{0:D}", "at 0: D takes an integer"}, {"{0:D999}", "at 0: bad format D999"},
  };
  // The only argument is a double at index 0, so "{1}" finds nothing and D rejects the type.
  // "{0:D999}" still reports the format, so that check comes first.
  const std::vector<std::any> args = {1.5};
  for (const Case& c : cases) {
    EXPECT_THAT(ErrorMessage([&] { CompositeFormat(c.format, args); }), ::testing::HasSubstr(c.message)) << c.format;
  }
}

}  // namespace
}  // namespace brio::test
