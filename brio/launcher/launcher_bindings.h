#pragma once
// The bindings of the launcher's windows: each finds its widgets once, by
// child path below the window's root (a missing child fails with
// brio::Error naming it; a child without the component reads null).
//
//   BindingWinLoading   imageBlack "Mask/Black", imageBackground
//                       "Mask/ImageBackground", rtContent "SafeArea/Content",
//                       sliderProgress "SafeArea/Content/Progress", textTip
//                       "SafeArea/Content/Tip", textPercent "SafeArea/Content/Percent"
//   BindingWinUpgrade   imageBlack "Mask/Black", imageBackground
//                       "Mask/ImageBackground", sliderProgress "Content/Progress",
//                       textTip "Content/Tip", textProgressValue "Content/ProgressValue"
//   BindingWinMsgError  textTitle "FramePop/Title/TextTitle", buttonCancel
//                       "FramePop/Buttons/ButtonCancel", textCancel
//                       "FramePop/Buttons/ButtonCancel/TextCancel", buttonSure
//                       "FramePop/Buttons/ButtonSure", textSure
//                       "FramePop/Buttons/ButtonSure/TextSure", textContent
//                       "FramePop/Content/TxtContent"
//   BindingWinWait      rtContent "Content", imageCircle "Content/Circle"
//   BindingWinLauncher  rtContent "Content", imageCircle "Content/Circle",
//                       textProgress "Content/Progress"
//   BindingWinFixCache  buttonCleanCache "BtnCleanCache"
// Images are engine::Image, labels engine::RichText.
#include <brio/engine/ui/button.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/slider.h>
#include <brio/engine/ui/text.h>
#include <brio/engine/weak.h>
#include <brio/ui/view_binding.h>

namespace brio {

class BindingWinLoading : public ViewBinding {
 public:
  explicit BindingWinLoading(engine::SceneObject* root);
  engine::Image* imageBlack() const { return _imageBlack.get(); }
  engine::Image* imageBackground() const { return _imageBackground.get(); }
  engine::RectTransform* rtContent() const { return _rtContent.get(); }
  engine::Slider* sliderProgress() const { return _sliderProgress.get(); }
  engine::RichText* textTip() const { return _textTip.get(); }
  engine::RichText* textPercent() const { return _textPercent.get(); }

  engine::Weak<engine::Image> _imageBlack;
  engine::Weak<engine::Image> _imageBackground;
  engine::Weak<engine::RectTransform> _rtContent;
  engine::Weak<engine::Slider> _sliderProgress;
  engine::Weak<engine::RichText> _textTip;
  engine::Weak<engine::RichText> _textPercent;
};

class BindingWinUpgrade : public ViewBinding {
 public:
  explicit BindingWinUpgrade(engine::SceneObject* root);
  engine::Image* imageBlack() const { return _imageBlack.get(); }
  engine::Image* imageBackground() const { return _imageBackground.get(); }
  engine::Slider* sliderProgress() const { return _sliderProgress.get(); }
  engine::RichText* textTip() const { return _textTip.get(); }
  engine::RichText* textProgressValue() const { return _textProgressValue.get(); }

  engine::Weak<engine::Image> _imageBlack;
  engine::Weak<engine::Image> _imageBackground;
  engine::Weak<engine::Slider> _sliderProgress;
  engine::Weak<engine::RichText> _textTip;
  engine::Weak<engine::RichText> _textProgressValue;
};

class BindingWinMsgError : public ViewBinding {
 public:
  explicit BindingWinMsgError(engine::SceneObject* root);
  engine::RichText* textTitle() const { return _textTitle.get(); }
  engine::Button* buttonCancel() const { return _buttonCancel.get(); }
  engine::RichText* textCancel() const { return _textCancel.get(); }
  engine::Button* buttonSure() const { return _buttonSure.get(); }
  engine::RichText* textSure() const { return _textSure.get(); }
  engine::RichText* textContent() const { return _textContent.get(); }

  engine::Weak<engine::RichText> _textTitle;
  engine::Weak<engine::Button> _buttonCancel;
  engine::Weak<engine::RichText> _textCancel;
  engine::Weak<engine::Button> _buttonSure;
  engine::Weak<engine::RichText> _textSure;
  engine::Weak<engine::RichText> _textContent;
};

class BindingWinWait : public ViewBinding {
 public:
  explicit BindingWinWait(engine::SceneObject* root);
  engine::RectTransform* rtContent() const { return _rtContent.get(); }
  engine::Image* imageCircle() const { return _imageCircle.get(); }

  engine::Weak<engine::RectTransform> _rtContent;
  engine::Weak<engine::Image> _imageCircle;
};

class BindingWinLauncher : public ViewBinding {
 public:
  explicit BindingWinLauncher(engine::SceneObject* root);
  engine::RectTransform* rtContent() const { return _rtContent.get(); }
  engine::Image* imageCircle() const { return _imageCircle.get(); }
  engine::RichText* textProgress() const { return _textProgress.get(); }

  engine::Weak<engine::RectTransform> _rtContent;
  engine::Weak<engine::Image> _imageCircle;
  engine::Weak<engine::RichText> _textProgress;
};

class BindingWinFixCache : public ViewBinding {
 public:
  explicit BindingWinFixCache(engine::SceneObject* root);
  engine::Button* buttonCleanCache() const { return _buttonCleanCache.get(); }

  engine::Weak<engine::Button> _buttonCleanCache;
};

}  // namespace brio
