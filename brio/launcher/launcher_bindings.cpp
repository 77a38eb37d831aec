/*
 * Ties the launcher windows' binding classes to their templates in two independent ways. While the
 * program's static objects are initialised, one lambda registers every class and its members by
 * name with the engine's reflection. Later, each constructor looks up its widgets by path below
 * the window's root and keeps the results as weak links. A new widget therefore needs an entry in
 * both halves, and neither half checks the other.
 */
#include <brio/launcher/launcher_bindings.h>

#include <brio/engine/reflect.h>

namespace brio {
namespace {

// Each member by name twice: the widget (a property) and its link (a field).
template <class B, class W>
void Member(engine::Reflect<B>& reflect, const std::string& name, W* (B::*getter)() const, engine::Weak<W> B::*field) {
  // For "textTip" this registers the property "textTip" and the field "_textTip". The getter and
  // the field must agree on the class and the widget type or the call does not compile; that the
  // text matches the member is not checked, so a rename has to change it by hand.
  reflect.Property(name, getter).Field("_" + name, field);
}

// The bool exists only to make the lambda run once, during static initialisation. The order among
// source files is not fixed then, so another file's static objects cannot count on these names
// yet. The constructors below share this source file, so a program that links one of them gets the
// registration too.
const bool reflected = [] {
  using B1 = BindingWinLoading;
  // The registered name is plain text, separate from the class: renaming the class leaves it
  // unchanged.
  engine::Reflect<B1> loading("BindingWinLoading");
  loading.Base<ViewBinding>();
  Member(loading, "imageBlack", &B1::imageBlack, &B1::_imageBlack);
  Member(loading, "imageBackground", &B1::imageBackground, &B1::_imageBackground);
  Member(loading, "rtContent", &B1::rtContent, &B1::_rtContent);
  Member(loading, "sliderProgress", &B1::sliderProgress, &B1::_sliderProgress);
  Member(loading, "textTip", &B1::textTip, &B1::_textTip);
  Member(loading, "textPercent", &B1::textPercent, &B1::_textPercent);

  using B2 = BindingWinUpgrade;
  engine::Reflect<B2> upgrade("BindingWinUpgrade");
  upgrade.Base<ViewBinding>();
  Member(upgrade, "imageBlack", &B2::imageBlack, &B2::_imageBlack);
  Member(upgrade, "imageBackground", &B2::imageBackground, &B2::_imageBackground);
  Member(upgrade, "sliderProgress", &B2::sliderProgress, &B2::_sliderProgress);
  Member(upgrade, "textTip", &B2::textTip, &B2::_textTip);
  Member(upgrade, "textProgressValue", &B2::textProgressValue, &B2::_textProgressValue);

  using B3 = BindingWinMsgError;
  engine::Reflect<B3> error("BindingWinMsgError");
  error.Base<ViewBinding>();
  Member(error, "textTitle", &B3::textTitle, &B3::_textTitle);
  Member(error, "buttonCancel", &B3::buttonCancel, &B3::_buttonCancel);
  Member(error, "textCancel", &B3::textCancel, &B3::_textCancel);
  Member(error, "buttonSure", &B3::buttonSure, &B3::_buttonSure);
  Member(error, "textSure", &B3::textSure, &B3::_textSure);
  Member(error, "textContent", &B3::textContent, &B3::_textContent);

  using B4 = BindingWinWait;
  engine::Reflect<B4> wait("BindingWinWait");
  wait.Base<ViewBinding>();
  Member(wait, "rtContent", &B4::rtContent, &B4::_rtContent);
  Member(wait, "imageCircle", &B4::imageCircle, &B4::_imageCircle);

  using B5 = BindingWinLauncher;
  engine::Reflect<B5> launcher("BindingWinLauncher");
  launcher.Base<ViewBinding>();
  Member(launcher, "rtContent", &B5::rtContent, &B5::_rtContent);
  Member(launcher, "imageCircle", &B5::imageCircle, &B5::_imageCircle);
  Member(launcher, "textProgress", &B5::textProgress, &B5::_textProgress);

  using B6 = BindingWinFixCache;
  engine::Reflect<B6> fixCache("BindingWinFixCache");
  fixCache.Base<ViewBinding>();
  Member(fixCache, "buttonCleanCache", &B6::buttonCleanCache, &B6::_buttonCleanCache);
  return true;
}();

}  // namespace

// The base is constructed before any member, so ViewBinding already has the root when the first
// Bind runs. The members follow in the order the class declares them, whatever the order here;
// each lookup uses only its own path, so that order does not matter.
BindingWinLoading::BindingWinLoading(engine::SceneObject* root)
    : ViewBinding(root),
      _imageBlack(Bind<engine::Image>("Mask/Black")),
      _imageBackground(Bind<engine::Image>("Mask/ImageBackground")),
      _rtContent(Bind<engine::RectTransform>("SafeArea/Content")),
      _sliderProgress(Bind<engine::Slider>("SafeArea/Content/Progress")),
      _textTip(Bind<engine::RichText>("SafeArea/Content/Tip")),
      _textPercent(Bind<engine::RichText>("SafeArea/Content/Percent")) {}

// Content sits directly under the root here, not under SafeArea as in the loading window, so the
// paths of the two are not interchangeable although most member names are the same.
BindingWinUpgrade::BindingWinUpgrade(engine::SceneObject* root)
    : ViewBinding(root),
      _imageBlack(Bind<engine::Image>("Mask/Black")),
      _imageBackground(Bind<engine::Image>("Mask/ImageBackground")),
      _sliderProgress(Bind<engine::Slider>("Content/Progress")),
      _textTip(Bind<engine::RichText>("Content/Tip")),
      _textProgressValue(Bind<engine::RichText>("Content/ProgressValue")) {}

// Each button's label is looked up through the button's own path, so renaming or moving
// ButtonCancel in the template affects two lookups. The last path ends in TxtContent while the
// member is textContent: the template's spelling is what counts.
BindingWinMsgError::BindingWinMsgError(engine::SceneObject* root)
    : ViewBinding(root),
      _textTitle(Bind<engine::RichText>("FramePop/Title/TextTitle")),
      _buttonCancel(Bind<engine::Button>("FramePop/Buttons/ButtonCancel")),
      _textCancel(Bind<engine::RichText>("FramePop/Buttons/ButtonCancel/TextCancel")),
      _buttonSure(Bind<engine::Button>("FramePop/Buttons/ButtonSure")),
      _textSure(Bind<engine::RichText>("FramePop/Buttons/ButtonSure/TextSure")),
      _textContent(Bind<engine::RichText>("FramePop/Content/TxtContent")) {}

BindingWinWait::BindingWinWait(engine::SceneObject* root)
    : ViewBinding(root),
      _rtContent(Bind<engine::RectTransform>("Content")),
      _imageCircle(Bind<engine::Image>("Content/Circle")) {}

// The first two paths equal those of the wait window; only the progress text is added.
BindingWinLauncher::BindingWinLauncher(engine::SceneObject* root)
    : ViewBinding(root),
      _rtContent(Bind<engine::RectTransform>("Content")),
      _imageCircle(Bind<engine::Image>("Content/Circle")),
      _textProgress(Bind<engine::RichText>("Content/Progress")) {}

// The path says BtnCleanCache, while reflection knows the widget as buttonCleanCache; changing one
// does not require changing the other.
BindingWinFixCache::BindingWinFixCache(engine::SceneObject* root)
    : ViewBinding(root), _buttonCleanCache(Bind<engine::Button>("BtnCleanCache")) {}

}  // namespace brio
