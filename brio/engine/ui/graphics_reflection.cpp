// The drawing UI elements in the member tables, so that templates can
// write them with their settings.
#include <brio/engine/reflect.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/text.h>

namespace brio::engine {
namespace {

// Sprite is a plain value with no base; its entry describes the texture and rect nested inside
// Image's sprite field.
const auto reflectSprite = Reflect<Sprite>("Sprite").Field("texture", &Sprite::texture).Field("rect", &Sprite::rect);
// The colour and raycastTarget come in through the Graphic entry, so only the picture is listed
// here.
const auto reflectImage = Reflect<Image>("Image").Base<Graphic>().Field("sprite", &Image::sprite);
const auto reflectRawImage =
    Reflect<RawImage>("RawImage").Base<Graphic>().Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
const auto reflectTextGraphic = Reflect<TextGraphic>("TextGraphic")
                                    .Base<Graphic>()
                                    .Field("text", &TextGraphic::text)
                                    .Field("fontSize", &TextGraphic::fontSize)
                                    .Field("alignment", &TextGraphic::alignment);
// Neither label type adds a field: text, fontSize and alignment are inherited from the TextGraphic
// entry, and the colour from Graphic behind it.
const auto reflectText = Reflect<Text>("Text").Base<TextGraphic>();
const auto reflectRichText = Reflect<RichText>("RichText").Base<TextGraphic>();

}  // namespace
}  // namespace brio::engine
