// The rich text markup model: what is a tag, how closing tags pair, the
// styles a renderer reads, and that a label reads its text once.
#include <gtest/gtest.h>

#include <string>

#include <brio/engine/ui/rich_text_markup.h>
#include <brio/engine/ui/text.h>

namespace brio::test {
namespace {

using engine::MarkupElement;
using engine::RichTextMarkup;

// "text|<b|>b|" style: each element's source, opening tags prefixed '+', closing '-', stray closers '!'.
std::string Describe(const RichTextMarkup& markup) {
  std::string out;
  for (const MarkupElement& element : markup.elements()) {
    if (element.kind == MarkupElement::Kind::Open) out += '+';
    if (element.kind == MarkupElement::Kind::Close) out += element.stray ? '!' : '-';
    out += std::string(markup.TextOf(element)) + "|";
  }
  return out;
}

TEST(RichTextMarkupTest, ReadsTheTagsItKnowsAndLeavesEverythingElseAsText) {
  struct Case {
    const char* text;
    const char* elements;
    const char* plain;
    bool balanced;
  };
  const Case cases[] = {
      {"plain", "plain|", "plain", true},
      {"<b>bold</b> and <i>it</i>", "+<b>|bold|-</b>| and |+<i>|it|-</i>|", "bold and it", true},
      {"<color=#ff000080>a</color>", "+<color=#ff000080>|a|-</color>|", "a", true},
      {"<color=#f00>a</color><color=red>b</color>", "+<color=#f00>|a|-</color>|+<color=red>|b|-</color>|", "ab", true},
      {"<size=40>x</size><size=+2.5>y</size>", "+<size=40>|x|-</size>|+<size=+2.5>|y|-</size>|", "xy", true},
      {"<align=center>c</align>", "+<align=center>|c|-</align>|", "c", true},
      // Not tags: unknown names, bad values, no '>', upper case, a '<' inside.
      {"<u>x</u>", "<u>x</u>|", "<u>x</u>", true},
      {"<size=big>x", "<size=big>x|", "<size=big>x", true},
      {"<color=#12345>x", "<color=#12345>x|", "<color=#12345>x", true},
      {"<align=middle>", "<align=middle>|", "<align=middle>", true},
      {"<B>x", "<B>x|", "<B>x", true},
      {"a <b b<b>c", "a <b b|+<b>|c|", "a <b bc", false},
      {"1 < 2 > 0", "1 < 2 > 0|", "1 < 2 > 0", true},
      // Pairing: a closer closes the innermost open tag of its kind; one of a kind not open closes nothing.
      {"<b><i>x</b>y</i>", "+<b>|+<i>|x|-</b>|y|-</i>|", "xy", true},
      {"x</b>y", "x|!</b>|y|", "xy", false},
      {"<b>x", "+<b>|x|", "x", false},
      {"中文<b>🙂</b>مرحبا", "中文|+<b>|🙂|-</b>|مرحبا|", "中文🙂مرحبا", true},
  };
  for (const Case& c : cases) {
    RichTextMarkup markup(c.text);
    EXPECT_EQ(Describe(markup), c.elements) << c.text;
    EXPECT_EQ(markup.PlainText(), c.plain) << c.text;
    EXPECT_EQ(markup.balanced(), c.balanced) << c.text;
  }
}

TEST(RichTextMarkupTest, RunsCarryTheStyleOfTheTagsAroundThem) {
  RichTextMarkup markup("a<b>b<color=#00ff00><size=-4>c</b>d</size></color><i><align=right>e");
  auto runs = markup.Runs(20.0f);
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_EQ(runs[0].text, "a");
  EXPECT_EQ(runs[0].style, (engine::MarkupStyle{false, false, std::nullopt, 20.0f, engine::MarkupAlign::None}));
  EXPECT_TRUE(runs[1].style.bold);
  // Closing the bold tag out of order keeps the colour and size opened inside it.
  EXPECT_EQ(runs[2].style,
            (engine::MarkupStyle{true, false, engine::Color{0, 1, 0, 1}, 16.0f, engine::MarkupAlign::None}));
  EXPECT_EQ(runs[3].style,
            (engine::MarkupStyle{false, false, engine::Color{0, 1, 0, 1}, 16.0f, engine::MarkupAlign::None}));
  EXPECT_EQ(runs[4].style, (engine::MarkupStyle{false, true, std::nullopt, 20.0f, engine::MarkupAlign::Right}));
}

TEST(RichTextMarkupTest, ColourAndSizeValues) {
  EXPECT_EQ(RichTextMarkup::ParseColor("#ff000080"), (engine::Color{1, 0, 0, 128.0f / 255.0f}));
  EXPECT_EQ(RichTextMarkup::ParseColor("#0f0"), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(RichTextMarkup::ParseColor("#0f08"), (engine::Color{0, 1, 0, 136.0f / 255.0f}));
  EXPECT_EQ(RichTextMarkup::ParseColor("white"), engine::Color::white());
  for (const char* bad : {"", "#", "#ggg", "#12345", "#1234567890", "Red", "rgb(1,2,3)"}) {
    EXPECT_FALSE(RichTextMarkup::ParseColor(bad)) << bad;
  }
  EXPECT_EQ(RichTextMarkup::ParseSize("12.5", 0), 12.5f);
  EXPECT_EQ(RichTextMarkup::ParseSize("+4", 20), 24.0f);
  EXPECT_EQ(RichTextMarkup::ParseSize("-30", 20), 0.0f);  // never below nothing
  for (const char* bad : {"", "+", "1e3", "12px", "1.", ".5", "1.2.3", " 12"}) {
    EXPECT_FALSE(RichTextMarkup::ParseSize(bad, 10)) << bad;
  }
}

TEST(RichTextMarkupTest, ALabelsMarkupFollowsItsText) {
  engine::RichText label;
  label.text = "<b>x</b>";
  EXPECT_EQ(label.markup().PlainText(), "x");
  label.text = "<i>y";
  EXPECT_EQ(label.markup().PlainText(), "y");
  EXPECT_FALSE(label.markup().balanced());
}

}  // namespace
}  // namespace brio::test
