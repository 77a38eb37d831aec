/*
 * Turns marked-up text into a flat, ordered list of elements in one left-to-right pass. Parse
 * stores its own copy of the text and records byte offsets into it, while MatchTag decides at each
 * '<' whether a tag starts there. Values are checked at that point by the same parsers that Runs
 * uses to apply them, so a tag with a bad value is already plain text by then. Runs replays the
 * opening and closing elements over a running style. The views handed out point into the stored
 * copy, so they last only until the next Parse.
 */
#include <brio/engine/ui/rich_text_markup.h>

#include <algorithm>
#include <array>
#include <charconv>

namespace brio::engine {
namespace {

// Both value offsets count from the start of the whole text, not of the tag. They are 0 when the
// tag carries no value, which ValueOf reads back as an empty view.
struct TagMatch {
  MarkupElement::Kind kind;
  MarkupTag tag;
  std::size_t length;  // bytes, '<' to '>'
  std::size_t valueBegin;
  std::size_t valueEnd;
};

// Indexed by MarkupTag: TagNamed casts an index to a tag and TagName casts a tag to an index, so
// the order here must stay that of the enum.
constexpr std::array<std::string_view, 5> kNames = {"b", "i", "color", "size", "align"};

std::optional<MarkupTag> TagNamed(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<MarkupTag>(i);
  }
  return std::nullopt;
}

bool ValidValue(MarkupTag tag, std::string_view value) {
  switch (tag) {
    case MarkupTag::Color:
      return RichTextMarkup::ParseColor(value).has_value();
    case MarkupTag::Size:
      // The surrounding size is not known yet, so 0 stands in for it. Only the form of the value
      // decides the outcome: "-5" is clamped to 0 here and still counts as valid.
      return RichTextMarkup::ParseSize(value, 0.0f).has_value();
    case MarkupTag::Align:
      return RichTextMarkup::ParseAlign(value) != MarkupAlign::None;
    default:
      return false;
  }
}

// The tag that starts at `at` (a '<'), if the bytes up to the next '>' form one.
std::optional<TagMatch> MatchTag(std::string_view text, std::size_t at) {
  const std::size_t close = text.find('>', at + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view inner = text.substr(at + 1, close - at - 1);
  // Another '<' before the '>' makes this one text. Parse then goes on from the next byte, so a
  // real tag starting at the later '<' is still found.
  if (inner.find('<') != std::string_view::npos) return std::nullopt;
  const std::size_t length = close - at + 1;
  if (!inner.empty() && inner.front() == '/') {
    // Everything after the '/' has to be the name, so a closing tag with a value or a space in it
    // is text.
    auto tag = TagNamed(inner.substr(1));
    if (!tag) return std::nullopt;
    return TagMatch{MarkupElement::Kind::Close, *tag, length, 0, 0};
  }
  const std::size_t equals = inner.find('=');
  // Without a '=', equals is npos and substr takes the whole of inner, so one lookup serves tags
  // with and without a value.
  auto tag = TagNamed(inner.substr(0, equals));
  if (!tag) return std::nullopt;
  const bool takesValue = *tag == MarkupTag::Color || *tag == MarkupTag::Size || *tag == MarkupTag::Align;
  if (!takesValue) {
    if (equals != std::string_view::npos) return std::nullopt;
    return TagMatch{MarkupElement::Kind::Open, *tag, length, 0, 0};
  }
  if (equals == std::string_view::npos || !ValidValue(*tag, inner.substr(equals + 1))) return std::nullopt;
  // Skips the '<', the name and the '='. For a size tag of value 20 at offset 0, equals is 4
  // within inner, so the value is [6, 8) and close is 8.
  const std::size_t valueBegin = at + 1 + equals + 1;
  return TagMatch{MarkupElement::Kind::Open, *tag, length, valueBegin, close};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedColor {
  std::string_view name;
  Color color;
};

constexpr std::array<NamedColor, 13> kColors = {{
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"clear", {0, 0, 0, 0}},
    {"cyan", {0, 1, 1, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}},
    {"green", {0, 1, 0, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.5f, 0, 0.5f, 1}},
    {"red", {1, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 0.922f, 0.016f, 1}},
}};

}  // namespace

void RichTextMarkup::Parse(std::string_view text) {
  source_.assign(text);
  elements_.clear();
  open_.clear();
  strays_ = 0;
  // Taken after the assign, so that matching runs on the stored copy, which the recorded offsets
  // refer to.
  const std::string_view s = source_;
  std::size_t textStart = 0;
  // Emits the text since the last tag as one element. An empty stretch adds nothing, so adjacent
  // tags have no text element between them.
  auto flushText = [&](std::size_t upTo) {
    if (upTo > textStart) {
      MarkupElement run;
      run.begin = static_cast<uint32_t>(textStart);
      run.end = static_cast<uint32_t>(upTo);
      elements_.push_back(run);
    }
  };
  std::size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '<') {
      ++i;
      continue;
    }
    std::optional<TagMatch> tag = MatchTag(s, i);
    if (!tag) {
      // textStart stays put, so a '<' that starts no tag becomes part of the surrounding text run.
      ++i;
      continue;
    }
    bool stray = false;
    if (tag->kind == MarkupElement::Kind::Close) {
      auto innermost = std::find(open_.rbegin(), open_.rend(), tag->tag);
      stray = innermost == open_.rend();
      // The base() of a reverse iterator lies one past its element, so stepping on once first
      // yields the forward iterator to the match itself. Only that entry goes: with bold then
      // italic open, closing bold leaves italic.
      if (!stray) open_.erase(std::next(innermost).base());
      strays_ += stray ? 1 : 0;
    } else {
      open_.push_back(tag->tag);
    }
    // The pending text goes in before the tag to keep the elements in source order. A stray
    // closing tag splits the text too.
    flushText(i);
    elements_.push_back({tag->kind, tag->tag, static_cast<uint32_t>(i), static_cast<uint32_t>(i + tag->length), stray,
                         static_cast<uint32_t>(tag->valueBegin), static_cast<uint32_t>(tag->valueEnd)});
    i += tag->length;
    textStart = i;
  }
  flushText(s.size());
  openAtEnd_ = open_.size();
}

std::string_view RichTextMarkup::TextOf(const MarkupElement& element) const {
  return std::string_view(source_).substr(element.begin, element.end - element.begin);
}

std::string_view RichTextMarkup::ValueOf(const MarkupElement& element) const {
  return std::string_view(source_).substr(element.valueBegin, element.valueEnd - element.valueBegin);
}

std::string RichTextMarkup::PlainText() const {
  std::string plain;
  for (const MarkupElement& element : elements_) {
    if (element.kind == MarkupElement::Kind::Text) plain += TextOf(element);
  }
  return plain;
}

std::vector<MarkupRun> RichTextMarkup::Runs(float fontSize) const {
  // Each open tag with the style it replaced, so that closing one out of order restores the rest.
  struct Open {
    MarkupTag tag;
    MarkupStyle before;
  };
  std::vector<Open> open;
  std::vector<MarkupRun> runs;
  MarkupStyle style;
  style.size = fontSize;
  for (const MarkupElement& element : elements_) {
    switch (element.kind) {
      case MarkupElement::Kind::Text:
        runs.push_back({TextOf(element), style});
        break;
      case MarkupElement::Kind::Open: {
        // The style is saved before this tag changes it, so the matching closing tag can bring the
        // old value back.
        open.push_back({element.tag, style});
        std::string_view value = ValueOf(element);
        if (element.tag == MarkupTag::Bold) style.bold = true;
        if (element.tag == MarkupTag::Italic) style.italic = true;
        if (element.tag == MarkupTag::Color) style.color = ParseColor(value);
        // A relative size builds on the one in force here: with a fontSize of 20, "+4" gives 24,
        // and "-30" nested in that stops at 0.
        if (element.tag == MarkupTag::Size) style.size = ParseSize(value, style.size).value_or(style.size);
        if (element.tag == MarkupTag::Align) style.align = ParseAlign(value);
        break;
      }
      case MarkupElement::Kind::Close: {
        auto innermost = std::find_if(open.rbegin(), open.rend(), [&](const Open& o) { return o.tag == element.tag; });
        if (innermost == open.rend()) break;  // closes nothing
        // Restore only the closed tag's own aspect; tags opened inside it keep theirs.
        const MarkupStyle& before = innermost->before;
        if (element.tag == MarkupTag::Bold) style.bold = before.bold;
        if (element.tag == MarkupTag::Italic) style.italic = before.italic;
        if (element.tag == MarkupTag::Color) style.color = before.color;
        if (element.tag == MarkupTag::Size) style.size = before.size;
        if (element.tag == MarkupTag::Align) style.align = before.align;
        // Erased last, because before refers into this entry.
        open.erase(std::next(innermost).base());
        break;
      }
    }
  }
  return runs;
}

// Names must match in case, while hex digits may be in either case. A wrong digit count or a
// non-hex character gives nullopt.
std::optional<Color> RichTextMarkup::ParseColor(std::string_view value) {
  if (value.empty()) return std::nullopt;
  if (value.front() != '#') {
    for (const NamedColor& named : kColors) {
      if (named.name == value) return named.color;
    }
    return std::nullopt;
  }
  std::string_view digits = value.substr(1);
  const std::size_t n = digits.size();
  if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
  std::array<int, 8> d{};
  for (std::size_t k = 0; k < n; ++k) {
    d[k] = HexDigit(digits[k]);
    if (d[k] < 0) return std::nullopt;
  }
  const bool shortForm = n <= 4;
  auto channel = [&](std::size_t k) {
    // A short digit is doubled, and d * 16 + d is d * 17: "#f80" gives 255, 136 and 0. In the long
    // form the pair "80" gives 8 * 16 + 0 = 128.
    const int byte = shortForm ? d[k] * 17 : d[2 * k] * 16 + d[2 * k + 1];
    return static_cast<float>(byte) / 255.0f;
  };
  const bool hasAlpha = n == 4 || n == 8;
  return Color{channel(0), channel(1), channel(2), hasAlpha ? channel(3) : 1.0f};
}

std::optional<float> RichTextMarkup::ParseSize(std::string_view value, float around) {
  char sign = 0;
  if (!value.empty() && (value.front() == '+' || value.front() == '-')) {
    sign = value.front();
    value.remove_prefix(1);
  }
  // Digits with an optional fraction: no exponent, no second sign, nothing after.
  const std::size_t dot = value.find('.');
  const std::string_view whole = value.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1);
  auto allDigits = [](std::string_view part) {
    return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // Turns away ".5", "5." and "1e3". This check is needed because from_chars by itself would
  // accept an exponent or a minus sign.
  if (whole.empty() || !allDigits(whole) || !allDigits(fraction) ||
      (dot != std::string_view::npos && fraction.empty())) {
    return std::nullopt;
  }
  float number = 0.0f;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // Digits alone can still fail: a number too large for a float is reported as an error and gives
  // nullopt.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  if (sign == '+') return around + number;
  if (sign == '-') return std::max(0.0f, around - number);
  return number;
}

MarkupAlign RichTextMarkup::ParseAlign(std::string_view value) {
  if (value == "left") return MarkupAlign::Left;
  if (value == "center") return MarkupAlign::Center;
  if (value == "right") return MarkupAlign::Right;
  if (value == "justified") return MarkupAlign::Justified;
  return MarkupAlign::None;
}

std::string_view RichTextMarkup::TagName(MarkupTag tag) { return kNames[static_cast<std::size_t>(tag)]; }

// Going from last to first nests the closing tags properly: for bold then color, the one for color
// is written before the one for bold. An empty span leaves out as it was.
void RichTextMarkup::AppendClosers(std::string& out, std::span<const MarkupTag> open) {
  for (auto tag = open.rbegin(); tag != open.rend(); ++tag) {
    out += "</";
    out += TagName(*tag);
    out += '>';
  }
}

}  // namespace brio::engine
