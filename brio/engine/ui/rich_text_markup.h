#pragma once
// RichTextMarkup: the markup of a rich text label's text, read once into a
// list of elements that every reader shares. A renderer draws the text
// elements in the style the tags around them give (Runs), a typewriter
// reveals the text element by element, and anyone can ask whether a text
// closes every tag it opens.
//
// Tags, in lower case exactly as written; anything else is text:
//   <b> </b>               bold
//   <i> </i>               italic
//   <color=V> </color>     V is '#' and 3, 4, 6 or 8 hex digits (rgb, rgba,
//                          rrggbb, rrggbbaa) or one of the colour names
//                          below
//   <size=N> </size>       N is a decimal number of pixels; with a leading
//                          '+' or '-' it is added to the size around it
//   <align=X> </align>     X is left, center, right or justified
// Colour names: black, blue, clear, cyan, gray, green, grey, magenta,
// orange, purple, red, white, yellow.
//
// A closing tag closes the innermost open tag of its kind; tags opened
// inside that one stay open. One whose kind is not open closes nothing (and,
// like every tag, draws nothing). Tags still open at the end of the text
// reach to its end. A text is balanced() when it closes every tag it opens
// and has no closing tag that closes nothing.
//
// Any prefix of a text, followed by the closing tags of what is open at its
// end (AppendClosers), reads as the same elements up to that point: a tag
// needs its '>' to be a tag, and closing tags cannot join with a partly
// written tag before them. That is what keeps a partly typed text
// well-formed.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/math/color.h>

namespace brio::engine {

enum class MarkupTag : uint8_t { Bold, Italic, Color, Size, Align };
enum class MarkupAlign : uint8_t { None, Left, Center, Right, Justified };

struct MarkupElement {
  enum class Kind : uint8_t { Text, Open, Close };
  Kind kind = Kind::Text;
  MarkupTag tag = MarkupTag::Bold;  // Open and Close only
  // The element's bytes in the source: [begin, end).
  uint32_t begin = 0;
  uint32_t end = 0;
  // A closing tag that closed nothing.
  bool stray = false;
  // An opening tag's value (after '=', before '>'); empty for <b> and <i>.
  uint32_t valueBegin = 0;
  uint32_t valueEnd = 0;
};

// The style of a run of text, as the tags around it give it.
struct MarkupStyle {
  bool bold = false;
  bool italic = false;
  std::optional<Color> color;  // none: the label's colour
  float size = 0.0f;           // pixels
  MarkupAlign align = MarkupAlign::None;
  friend bool operator==(const MarkupStyle&, const MarkupStyle&) = default;
};

struct MarkupRun {
  std::string_view text;
  MarkupStyle style;
};

class RichTextMarkup {
 public:
  RichTextMarkup() = default;
  explicit RichTextMarkup(std::string_view text) { Parse(text); }

  // Reads `text` afresh, reusing the storage of the previous reading.
  void Parse(std::string_view text);

  const std::string& source() const { return source_; }
  std::span<const MarkupElement> elements() const { return elements_; }
  std::string_view TextOf(const MarkupElement& element) const;
  std::string_view ValueOf(const MarkupElement& element) const;
  // Tags left open at the end, and closing tags that closed nothing.
  std::size_t unclosedTags() const { return openAtEnd_; }
  std::size_t strayClosers() const { return strays_; }
  bool balanced() const { return openAtEnd_ == 0 && strays_ == 0; }

  // The text a renderer draws as glyphs: the text elements joined.
  std::string PlainText() const;
  // The text elements with their styles; `fontSize` is the label's size.
  std::vector<MarkupRun> Runs(float fontSize) const;

  // What a tag's opening value means; nullopt for a value that is no such value.
  static std::optional<Color> ParseColor(std::string_view value);
  static std::optional<float> ParseSize(std::string_view value, float around);
  static MarkupAlign ParseAlign(std::string_view value);
  static std::string_view TagName(MarkupTag tag);
  // Appends "</name>" for each tag, innermost (last) first.
  static void AppendClosers(std::string& out, std::span<const MarkupTag> open);

 private:
  std::string source_;
  std::vector<MarkupElement> elements_;
  std::vector<MarkupTag> open_;  // scratch of Parse
  std::size_t openAtEnd_ = 0;
  std::size_t strays_ = 0;
};

}  // namespace brio::engine
