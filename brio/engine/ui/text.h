#pragma once
// Text labels: a graphic that draws a text. Text is a plain label; RichText
// is a label whose text may carry markup (engine/ui/rich_text_markup.h),
// read once per text for everyone who asks. Both share what a renderer needs:
// the text (UTF-8), the size of the font in pixels and where in the
// rectangle the text sits.
#include <cstdint>
#include <string>

#include <brio/engine/ui/graphic.h>
#include <brio/engine/ui/rich_text_markup.h>

namespace brio::engine {

enum class TextAlignment : int32_t {
  UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
  MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
  LowerLeft = 6, LowerCenter = 7, LowerRight = 8,
};

class TextGraphic : public Graphic {
 public:
  std::string text;
  int32_t fontSize = 24;
  TextAlignment alignment = TextAlignment::UpperLeft;
};

class Text final : public TextGraphic {};

class RichText final : public TextGraphic {
 public:
  // The markup of `text`, read again only after the text has changed.
  const RichTextMarkup& markup() const {
    if (markup_.source() != text) markup_.Parse(text);
    return markup_;
  }

 private:
  mutable RichTextMarkup markup_;
};

}  // namespace brio::engine
