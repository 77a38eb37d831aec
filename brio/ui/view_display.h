#pragma once
// Views over UI elements that raise no events; they name the element's kind
// for bindings and let events from below bubble through.
//   ViewText (Text), ViewTextPro (RichText, prefix "Text"), ViewImage
//   (Image), ViewRawImage (RawImage, prefix "Image"), ViewRectTransform
//   (RectTransform, prefix "Rt");
//   ViewNode: a plain node of the hierarchy ("ViewNode", prefix "Go");
//   ViewWidget: a view of its own ("Widget") with a script name for the
//   game code.
#include <string>

#include <brio/engine/ui/image.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/text.h>
#include <brio/ui/view_template.h>

namespace brio {

class ViewText final : public ViewTemplate<engine::Text> {};

class ViewTextPro final : public ViewTemplate<engine::RichText> {
 public:
  std::string GetNamePrefix() override { return "Text"; }
};

class ViewImage final : public ViewTemplate<engine::Image> {};

class ViewRawImage final : public ViewTemplate<engine::RawImage> {
 public:
  std::string GetNamePrefix() override { return "Image"; }
};

class ViewRectTransform final : public ViewTemplate<engine::RectTransform> {
 public:
  std::string GetNamePrefix() override { return "Rt"; }
};

class ViewNode final : public ViewBase {
 public:
  std::string GetViewName() override { return "ViewNode"; }
  std::string GetNamePrefix() override { return "Go"; }
};

class ViewWidget : public ViewBase {
 public:
  std::string script;
  std::string GetViewName() override { return "Widget"; }
};

}  // namespace brio
