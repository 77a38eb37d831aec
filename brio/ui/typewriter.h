#pragma once
// Typewriter: reveals a rich text one character (code point) at a time;
// what both typewriter components run, without the timing.
//
// The text may hold speed codes "[speed=N]": from that point on each
// character waits N seconds (0.05 when N is not a finite number); the codes
// are never shown. The rest is read as rich text markup
// (engine/ui/rich_text_markup.h). Tags cost no time and come whole with the
// character after them, and so does a bracket code, '[' with the seventh
// character after it a ']' ("[ff0000]").
//
// What a label shows after each character is the typed part followed by
// the closing tags of every tag still open, innermost first, so it is
// always well-formed; with the transparent rest, the untyped rest follows
// with its tags (the open ones opened again) and each piece of its text in
// a fully transparent colour, so that the lines break as they will at the
// end.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <brio/engine/ui/rich_text_markup.h>

namespace brio {

class Typewriter {
 public:
  static constexpr float kFallbackDelay = 0.05f;
  static constexpr const char* kTransparent = "<color=#ffffff00>";

  // Starts over with `text`; `delay` holds until a speed code changes it.
  void Begin(std::string_view text, float delay);
  // Types the next character, with the markup before it; false (typing
  // nothing) once the text is done.
  bool Next();

  // The whole text without speed codes.
  const std::string& finalText() const { return markup_.source(); }
  // What has been typed, markup included.
  const std::string& currentText() const { return current_; }
  // The seconds that the character typed last waits.
  float delay() const { return delay_; }
  // What a label shows now.
  std::string Shown() const;
  std::string ShownWithTransparentRest() const;

  // `text` without its speed codes (a code without ']' reaches to the end).
  static std::string ReplaceSpeed(std::string_view text);

 private:
  struct SpeedCode {
    std::size_t at;  // byte offset in the final text
    float delay;
  };
  // Copies the element at the cursor whole; false at a text element.
  bool TakeMarkup();
  void ApplySpeedCodes();

  engine::RichTextMarkup markup_;
  std::vector<SpeedCode> speeds_;
  std::size_t nextSpeed_ = 0;
  std::string current_;
  std::vector<const engine::MarkupElement*> open_;  // the open tags, outermost first
  std::size_t element_ = 0;                         // the element at the cursor
  std::size_t offset_ = 0;                          // byte offset of the cursor in the final text
  float delay_ = kFallbackDelay;
};

}  // namespace brio
