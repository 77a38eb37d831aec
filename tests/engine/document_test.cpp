/*
 * Covers the text format behind templates: parsing it into blocks, settings and values that
 * remember their place, writing it back, listing its asset paths and refusing bad input. One
 * sample with nearly every kind of value feeds the parsing, round-trip and asset tests. The error
 * table pairs short broken texts with the exact start of their message, including line and column.
 * The last test builds blocks by hand, because the parser would not produce what the writer has to
 * refuse.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include <brio/engine/document.h>
#include <brio/engine/error.h>
#include "support/error_message.h"

namespace {

using ::testing::StartsWith;
using brio::test::ErrorMessage;

using brio::engine::Block;
using brio::engine::DataNode;
using brio::engine::Document;
using brio::engine::ListAssetPaths;
using brio::engine::ParseDocument;
using brio::engine::WriteDocument;

// A raw string, so the backslash escapes reach the document parser untouched. The sample mixes
// commas and line breaks as separators, lets label refer to itself from inside its own block, and
// repeats one asset path.
const char* const kSample = R"(# A panel with a label.
object "Panel" &panel {
  layer: 5, active: false
  component Label &label {
    text: "Hello, \"world\"\n\u00e9\ud83d\ude00"
    size: [120, -40.5, 1e3]
    style: { bold: true, "odd key": null, colour: [1, 0.5, 0, 1] }
    target: *panel
    self: *label
    font: asset "Assets/Content/UI/Main.ttf"
    icons: [asset "Assets/Content/UI/A.png", asset "Assets/Content/UI/Main.ttf", asset "Assets/Content/UI/B.png"]
    limits: [inf, -inf, nan, -0.0, 9223372036854775807, -9223372036854775808]
  }
  object Child {}
}
)";

TEST(Document, ParsesBlocksSettingsAndValuesWithPlaces) {
  Document document = ParseDocument(kSample, "panel.tmpl");
  ASSERT_EQ(document.blocks.size(), 1u);
  const Block& panel = document.blocks[0];
  EXPECT_EQ(panel.kind, "object");
  EXPECT_EQ(panel.name, "Panel");
  EXPECT_EQ(panel.anchor, "panel");
  EXPECT_EQ(panel.place.line, 2);
  EXPECT_EQ(panel.place.column, 1);
  EXPECT_EQ(panel.settings.Find("layer")->AsInteger(), 5);
  EXPECT_FALSE(panel.settings.Find("active")->AsBool());
  ASSERT_EQ(panel.children.size(), 2u);

  const Block& label = panel.children[0];
  EXPECT_EQ(label.kind, "component");
  EXPECT_EQ(label.name, "Label");
  const DataNode& settings = label.settings;
  EXPECT_EQ(settings.Find("text")->AsString(), "Hello, \"world\"\n\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(settings.Find("text")->place.line, 5);
  // Places point at the value, not its key: four spaces of indent and the six characters of "text:
  // " put the opening quote at column 11.
  EXPECT_EQ(settings.Find("text")->place.column, 11);
  const auto& size = settings.Find("size")->AsList();
  EXPECT_EQ(size[0].kind(), DataNode::Kind::Integer);
  EXPECT_EQ(size[1].AsNumber(), -40.5);
  // An exponent is enough to make a number a Float: 1e3 is whole but does not become an Integer,
  // unlike 120.
  EXPECT_EQ(size[2].kind(), DataNode::Kind::Float);
  EXPECT_EQ(settings.Find("style")->AsRecord()[1].first, "odd key");
  EXPECT_EQ(settings.Find("target")->AsReference().anchor, "panel");
  EXPECT_EQ(settings.Find("font")->AsAssetPath().path, "Assets/Content/UI/Main.ttf");
  const auto& limits = settings.Find("limits")->AsList();
  EXPECT_TRUE(std::isinf(limits[1].AsNumber()) && limits[1].AsNumber() < 0);
  EXPECT_TRUE(std::isnan(limits[2].AsNumber()));
  // Comparing with zero could not tell -0.0 from 0.0, so the sign bit is checked.
  EXPECT_TRUE(std::signbit(limits[3].AsNumber()));
  // The smallest integer must be read together with its sign, because its digits alone exceed the
  // largest one by one.
  EXPECT_EQ(limits[5].AsInteger(), INT64_MIN);
  EXPECT_EQ(panel.children[1].name, "Child");
}

TEST(Document, WriteThenParseGivesTheSameDocumentAndWritingIsStable) {
  Document document = ParseDocument(kSample, "panel.tmpl");
  std::string written = WriteDocument(document);
  Document again = ParseDocument(written, "written.tmpl");
  // Equality has to leave out places, since writing moves active from behind layer to a line of
  // its own. It also has to treat nan as equal to nan, because the limits list contains one.
  EXPECT_EQ(again.blocks, document.blocks) << written;
  EXPECT_EQ(WriteDocument(again), written);
  // Settings come one to a line, and the name loses its quotes because a plain word does not need
  // them.
  EXPECT_NE(written.find("object Panel &panel {\n  layer: 5\n  active: false\n  component Label &label {\n    text: "),
            std::string::npos)
      << written;
}

TEST(Document, ListsEveryAssetPathOnceInOrderOfFirstUse) {
  // Main.ttf is used again between A.png and B.png, but keeps the position of its first use.
  EXPECT_EQ(ListAssetPaths(ParseDocument(kSample, "panel.tmpl")),
            (std::vector<std::string>{"Assets/Content/UI/Main.ttf", "Assets/Content/UI/A.png",
                                      "Assets/Content/UI/B.png"}));
  EXPECT_TRUE(ListAssetPaths(ParseDocument("object {}", "empty.tmpl")).empty());
}

TEST(Document, ParseErrorsNameTheFileThePlaceAndWhatWasExpected) {
  struct Case {
    std::string text;
    std::string message;
  };
  // Columns start at 1 and count characters, not bytes: the two-byte letter before the \xFF takes
  // one column, which puts the bad byte at 14 rather than 15. When the text ends too early, the
  // place is just past its last character, as in column 7 for the six letters of "object".
  const Case cases[] = {
      {"layer: 5", "bad.tmpl:1:1: expected a block such as 'object', found the setting 'layer'"},
      {"object", "bad.tmpl:1:7: expected '{' to open the object block (or ':' for a setting), found the end of the file"},
      {"object {\n  layer: 5\n", "bad.tmpl:3:1: expected '}' to close the object block opened at 1:1, found the end of the file"},
      {"object { layer 5 }", "bad.tmpl:1:16: expected '{' to open the layer block (or ':' for a setting), found a number"},
      {"object { layer: }", "bad.tmpl:1:17: expected a value, found '}'"},
      {"object { name: Panel }", "bad.tmpl:1:16: expected a value, found the word 'Panel' (texts are written in quotes)"},
      {"object { a: 1, a: 2 }", "bad.tmpl:1:16: the key 'a' is given twice"},
      {"object { a: [1, 2 }", "bad.tmpl:1:19: expected a value, found '}'"},
      {"object { a: [1, 2", "bad.tmpl:1:18: expected ']' to close the list opened at 1:13, found the end of the file"},
      {"object { a: { b 1 } }", "bad.tmpl:1:17: expected ':' after the key 'b', found a number"},
      {"object { a: \"open }", "bad.tmpl:1:13: this text is not closed with '\"'"},
      {"object { a: \"x\ny\" }", "bad.tmpl:1:15: line break inside a text (write \\n)"},
      {"object { a: \"\\q\" }", "bad.tmpl:1:14: unknown escape in a text"},
      {"object { a: \"\\u12\" }", "bad.tmpl:1:18: expected four hexadecimal digits after \\u"},
      {"object { a: \"\\ud800x\" }", "bad.tmpl:1:14: a high surrogate \\u escape must be followed by a low one"},
      {"object { a: \"\\udc00\" }", "bad.tmpl:1:14: a low surrogate \\u escape without a high one before it"},
      {"object { a: 99999999999999999999 }", "bad.tmpl:1:13: the integer 99999999999999999999 is out of range"},
      {"object { a: 1e999 }", "bad.tmpl:1:13: the number 1e999 is out of range"},
      {"object { a: 1. }", "bad.tmpl:1:15: expected a digit after the decimal point"},
      {"object { a: 12ab }", "bad.tmpl:1:15: unexpected character 'a' after a number"},
      {"object { a: asset 5 }", "bad.tmpl:1:19: expected the asset path as a text after 'asset', found a number"},
      {"object { a: *nowhere }", "bad.tmpl:1:13: reference *nowhere names no anchor of this document"},
      {"object &x { object &x {} }", "bad.tmpl:1:20: the anchor &x is used twice"},
      {"object & {}", "bad.tmpl:1:9: expected an anchor name after '&'"},
      {"object { a: 1 } ;", "bad.tmpl:1:17: unexpected character ';'"},
      {"object {\n  a: \"\xC3\xA9\" b: \"\xFF\" }", "bad.tmpl:2:14: invalid UTF-8"},
      {"object { a: \"\x01\" }", "bad.tmpl:1:14: control character inside a text"},
      {std::string(200, '[') , "bad.tmpl:1:1: expected a block such as 'object', found '['"},
      {"object { a: " + std::string(200, '['), "bad.tmpl:1:141: nesting deeper than 128 levels"},
      {[] {
         // Each "object {" has 8 characters, so column 1033 = 129 * 8 + 1 is where the 130th block
         // begins. The list case above agrees: 12 characters come before its first bracket, so
         // column 141 is the 129th bracket, and the surrounding block makes it the 130th level.
         std::string deep;
         for (int i = 0; i < 200; ++i) deep += "object {";
         return deep;
       }(),
       "bad.tmpl:1:1033: nesting deeper than 128 levels"},
  };
  for (const Case& c : cases) {
    // Only the start is compared, so a message may go on after the expected part.
    EXPECT_THAT(ErrorMessage([&] { ParseDocument(c.text, "bad.tmpl"); }), StartsWith(c.message)) << c.text;
  }
}

TEST(Document, WriterRefusesWhatTheFormatCannotHold) {
  // Takes the block by value, so each case can pass its own block and have the copy moved into a
  // fresh document.
  auto write = [](Block block) {
    Document document;
    document.blocks.push_back(std::move(block));
    return WriteDocument(document);
  };
  Block badKind;
  badKind.kind = "two words";
  EXPECT_THROW(write(badKind), brio::Error);
  Block badText;
  badText.kind = "object";
  badText.settings.Set("a", DataNode::String("\xFF"));
  EXPECT_THROW(write(badText), brio::Error);
  Block external;
  external.kind = "object";
  // An external node wraps a C++ value in std::any, which has no spelling in the text format.
  external.settings.Set("a", DataNode::MakeExternal(std::any(1)));
  EXPECT_THROW(write(external), brio::Error);
  Block oddKeys;
  oddKeys.kind = "object";
  oddKeys.settings.Set("with space", DataNode::Integer(1));
  oddKeys.settings.Set("1st", DataNode::Float(2));
  // Keys that are not plain words, through a space or a leading digit, are quoted instead of
  // refused. The float 2 is written as 2.0, so reading it back gives a Float and not an Integer.
  EXPECT_EQ(write(oddKeys), "object {\n  \"with space\": 1\n  \"1st\": 2.0\n}\n");
}

}  // namespace
