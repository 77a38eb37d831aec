// Rich text markup fed to the typewriter: typing always ends, within one
// step per byte; every frame it shows closes every tag it opens and adds no
// closing tag that closes nothing; the glyphs shown are the start of the
// whole text's glyphs (all of them with the transparent rest); the final
// text is the input without its speed codes; delays stay finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <brio/engine/ui/rich_text_markup.h>
#include <brio/ui/typewriter.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 2048) return 0;  // each frame reads the text again
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  brio::Typewriter typewriter;
  typewriter.Begin(input, brio::Typewriter::kFallbackDelay);
  if (typewriter.finalText() != brio::Typewriter::ReplaceSpeed(input)) std::abort();
  const brio::engine::RichTextMarkup whole(typewriter.finalText());
  const std::string glyphs = whole.PlainText();
  std::size_t steps = 0;
  while (typewriter.Next()) {
    if (++steps > size || !std::isfinite(typewriter.delay())) std::abort();
    for (bool rest : {false, true}) {
      const brio::engine::RichTextMarkup shown(rest ? typewriter.ShownWithTransparentRest() : typewriter.Shown());
      if (shown.unclosedTags() != 0 || shown.strayClosers() > whole.strayClosers()) std::abort();
      const std::string seen = shown.PlainText();
      if (rest ? seen != glyphs : glyphs.compare(0, seen.size(), seen) != 0) std::abort();
    }
  }
  return 0;
}
