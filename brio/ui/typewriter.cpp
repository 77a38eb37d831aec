#include <brio/ui/typewriter.h>

#include <charconv>
#include <cmath>

namespace brio {
namespace {

using engine::MarkupElement;

constexpr std::string_view kSpeedCode = "[speed=";
constexpr std::size_t kBracketCodeSpan = 7;  // from '[' to its ']', in characters

float ParseDelay(std::string_view value) {
  while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
  while (!value.empty() && value.back() == ' ') value.remove_suffix(1);
  float delay = 0.0f;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), delay);
  const bool number = !value.empty() && error == std::errc() && end == value.data() + value.size();
  return number && std::isfinite(delay) ? delay : Typewriter::kFallbackDelay;
}

// Walks `text` and hands each speed code's value and the place it had in
// the text without codes to `code`; returns that text.
template <class Code>
std::string WithoutSpeedCodes(std::string_view text, Code code) {
  std::string kept;
  kept.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, kSpeedCode.size()) != kSpeedCode) {
      kept += text[i++];
      continue;
    }
    const std::size_t valueStart = i + kSpeedCode.size();
    const std::size_t close = text.find(']', valueStart);
    code(kept.size(),
         text.substr(valueStart, close == std::string_view::npos ? std::string_view::npos : close - valueStart));
    i = close == std::string_view::npos ? text.size() : close + 1;
  }
  return kept;
}

// The bytes of the character at `at`; a byte that starts no UTF-8 sequence
// that fits before `end` counts as one, so valid sequences are never split.
std::size_t CharacterLength(std::string_view text, std::size_t at, std::size_t end) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
  if (at + length > end) return 1;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// The length of a bracket code at `at` ('[', six characters, ']'), or 0.
std::size_t BracketCodeLength(std::string_view text, std::size_t at, std::size_t end) {
  if (text[at] != '[') return 0;
  std::size_t cursor = at;
  for (std::size_t step = 0; step < kBracketCodeSpan; ++step) {
    cursor += CharacterLength(text, cursor, end);
    if (cursor >= end) return 0;
  }
  return text[cursor] == ']' ? cursor + 1 - at : 0;
}

void AppendClosersOf(std::string& out, const std::vector<const MarkupElement*>& open) {
  for (auto tag = open.rbegin(); tag != open.rend(); ++tag) {
    out += "</";
    out += engine::RichTextMarkup::TagName((*tag)->tag);
    out += '>';
  }
}

// Takes the innermost open tag of the closing tag's kind off `open`.
void Close(std::vector<const MarkupElement*>& open, const MarkupElement& closer) {
  for (auto tag = open.rbegin(); tag != open.rend(); ++tag) {
    if ((*tag)->tag == closer.tag) {
      open.erase(std::next(tag).base());
      return;
    }
  }
}

}  // namespace

std::string Typewriter::ReplaceSpeed(std::string_view text) {
  return WithoutSpeedCodes(text, [](std::size_t, std::string_view) {});
}

void Typewriter::Begin(std::string_view text, float delay) {
  speeds_.clear();
  markup_.Parse(WithoutSpeedCodes(text, [this](std::size_t at, std::string_view value) {
    speeds_.push_back({at, ParseDelay(value)});
  }));
  nextSpeed_ = 0;
  current_.clear();
  open_.clear();
  element_ = 0;
  offset_ = 0;
  delay_ = delay;
}

void Typewriter::ApplySpeedCodes() {
  while (nextSpeed_ < speeds_.size() && speeds_[nextSpeed_].at <= offset_) delay_ = speeds_[nextSpeed_++].delay;
}

bool Typewriter::TakeMarkup() {
  const MarkupElement& element = markup_.elements()[element_];
  if (element.kind == MarkupElement::Kind::Text) return false;
  current_ += markup_.TextOf(element);
  if (element.kind == MarkupElement::Kind::Open) {
    open_.push_back(&element);
  } else {
    Close(open_, element);
  }
  offset_ = element.end;
  ++element_;
  return true;
}

bool Typewriter::Next() {
  const std::string_view text = markup_.source();
  const auto elements = markup_.elements();
  for (;;) {
    ApplySpeedCodes();
    if (element_ >= elements.size()) return false;
    if (TakeMarkup()) continue;
    const MarkupElement& run = elements[element_];
    offset_ = std::max<std::size_t>(offset_, run.begin);
    if (offset_ >= run.end) {
      ++element_;
      continue;
    }
    if (std::size_t code = BracketCodeLength(text, offset_, run.end)) {
      current_ += text.substr(offset_, code);
      offset_ += code;
      continue;
    }
    const std::size_t length = CharacterLength(text, offset_, run.end);
    current_ += text.substr(offset_, length);
    offset_ += length;
    return true;
  }
}

std::string Typewriter::Shown() const {
  std::string shown = current_;
  AppendClosersOf(shown, open_);
  return shown;
}

std::string Typewriter::ShownWithTransparentRest() const {
  std::string shown = Shown();
  // The rest as it stands, its tags included, so that it lays out as it
  // will; each piece of its text is wrapped in a transparent colour of its
  // own, which no tag of the rest can close or outshine.
  std::vector<const MarkupElement*> open;
  for (const MarkupElement* tag : open_) {
    shown += markup_.TextOf(*tag);
    open.push_back(tag);
  }
  const std::string_view text = markup_.source();
  const auto elements = markup_.elements();
  for (std::size_t k = element_; k < elements.size(); ++k) {
    const MarkupElement& element = elements[k];
    if (element.kind == MarkupElement::Kind::Text) {
      const std::size_t from = std::max<std::size_t>(element.begin, offset_);
      if (from >= element.end) continue;
      shown += kTransparent;
      shown += text.substr(from, element.end - from);
      shown += "</color>";
      continue;
    }
    shown += markup_.TextOf(element);
    if (element.kind == MarkupElement::Kind::Open) {
      open.push_back(&element);
    } else {
      Close(open, element);
    }
  }
  AppendClosersOf(shown, open);
  return shown;
}

}  // namespace brio
