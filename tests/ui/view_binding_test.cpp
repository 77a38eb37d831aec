// Bindings: widgets found by path, members found by name, a missing path.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include <brio/engine/reflect.h>
#include <brio/engine/ui/button.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/text.h>
#include <brio/ui/view_binding.h>
#include <brio/testing/log_capture.h>
#include "ui/window_fixture.h"

namespace brio::test {
namespace {

using ::testing::HasSubstr;

// A binding whose widgets are looked up once, in the constructor, and held as weak references. The
// getters read those references, and the registration below makes both getters and members
// reachable by name.
class BindingWinShop : public ViewBinding {
 public:
  // The base is constructed first because Bind searches below the root it was given. The last two
  // calls use the same path: Price carries a RichText, so _textPrice is set, but no Image, so
  // _imageIcon stays empty. A missing kind of component therefore does not fail the constructor,
  // while a missing path does.
  explicit BindingWinShop(engine::SceneObject* root)
      : ViewBinding(root),
        _buttonBuy(Bind<engine::Button>("Panel/Buy")),
        _textPrice(Bind<engine::RichText>("Panel/Buy/Price")),
        _imageIcon(Bind<engine::Image>("Panel/Buy/Price")) {}
  engine::Button* buttonBuy() const { return _buttonBuy.get(); }
  engine::RichText* textPrice() const { return _textPrice.get(); }
  engine::Image* imageIcon() const { return _imageIcon.get(); }
  int32_t count() const { return 7; }

  engine::Weak<engine::Button> _buttonBuy;
  engine::Weak<engine::RichText> _textPrice;
  engine::Weak<engine::Image> _imageIcon;  // the label's object has no image
};
// These strings are the names that the index operator and Get are asked for in the test. The count
// property returns an int, which gives the index operator a known name with no component behind
// it.
const auto reflectBindingWinShop = engine::Reflect<BindingWinShop>("BindingWinShop")
                                       .Base<ViewBinding>()
                                       .Property("buttonBuy", &BindingWinShop::buttonBuy)
                                       .Property("textPrice", &BindingWinShop::textPrice)
                                       .Property("imageIcon", &BindingWinShop::imageIcon)
                                       .Property("count", &BindingWinShop::count)
                                       .Field("_buttonBuy", &BindingWinShop::_buttonBuy)
                                       .Field("_textPrice", &BindingWinShop::_textPrice);

class BindingWinBroken : public ViewBinding {
 public:
  // The panel has no child called Gone, so Bind throws here and the constructor never finishes.
  explicit BindingWinBroken(engine::SceneObject* root)
      : ViewBinding(root), _buttonGone(Bind<engine::Button>("Panel/Gone")) {}
  engine::Weak<engine::Button> _buttonGone;
};

// A window that makes its binding in PostCreate, as windows do.
template <class Binding>
class BoundWindow : public JournalWindow {
 public:
  // The base part runs first. If the Binding constructor throws, the assignment is never reached,
  // so bindings keeps its initial null and the exception leaves PostCreate.
  void PostCreate() override {
    JournalWindow::PostCreate();
    bindings = std::make_unique<Binding>(&sceneObject());
  }
  std::unique_ptr<Binding> bindings;
};
using ShopWindow = BoundWindow<BindingWinShop>;
using BrokenWindow = BoundWindow<BindingWinBroken>;
// Each instantiation of BoundWindow is a separate type and needs its own registered name, which
// the window template then refers to.
const auto reflectShopWindow = engine::Reflect<ShopWindow>("TestShopWindow").Base<JournalWindow>();
const auto reflectBrokenWindow = engine::Reflect<BrokenWindow>("TestBrokenWindow").Base<JournalWindow>();

// Price is nested inside Buy, so its path is Panel/Buy/Price and not Panel/Price.
const char* kPanel = R"(  object "Panel" {
    component RectTransform { }
    object "Buy" {
      component RectTransform { }
      component Button { }
      object "Price" {
        component RectTransform { }
        component RichText { text: "12" }
      }
    }
  }
)";

class ViewBindingTest : public WindowTest {};

TEST_F(ViewBindingTest, FindsItsWidgetsByPathAndByMemberName) {
  AddResource("UI/Shop", WindowTemplate("Shop", "", kPanel, "TestShopWindow"));
  Windows().OpenWindow("UI/Shop");
  auto* window = dynamic_cast<ShopWindow*>(Windows().GetWindow("UI/Shop"));
  ASSERT_NE(window, nullptr);
  BindingWinShop& binding = *window->bindings;
  ASSERT_NE(binding.buttonBuy(), nullptr);
  EXPECT_EQ(binding.buttonBuy()->sceneObject().name(), "Buy");
  ASSERT_NE(binding.textPrice(), nullptr);
  EXPECT_EQ(binding.textPrice()->text, "12");
  EXPECT_EQ(binding.imageIcon(), nullptr);  // the child is there, the kind is not
  EXPECT_EQ(binding.sceneObject(), &window->sceneObject());
  EXPECT_EQ(binding.transform(), &window->transform());

  // The index operator yields a component pointer, so properties of other types and unknown names
  // both come back as null instead of raising an error.
  EXPECT_EQ(binding["textPrice"], binding.textPrice());
  EXPECT_EQ(binding["buttonBuy"], binding.buttonBuy());
  EXPECT_EQ(binding["imageIcon"], nullptr);
  EXPECT_EQ(binding["count"], nullptr);        // a property that holds no component
  EXPECT_EQ(binding["sceneObject"], nullptr);  // an object, not a component
  EXPECT_EQ(binding["nothing"], nullptr);
  // Get hands back the stored member itself, so the requested type has to match the member's type,
  // weak reference included. A mismatch or an unknown name gives an empty value.
  EXPECT_EQ(binding.Get<engine::Weak<engine::Button>>("_buttonBuy").get(), binding.buttonBuy());
  EXPECT_FALSE(binding.Get<engine::Weak<engine::Image>>("_buttonBuy"));  // another kind
  EXPECT_FALSE(binding.Get<engine::Weak<engine::Button>>("_nothing"));
}

TEST_F(ViewBindingTest, AMissingPathFailsTheWindowsPostCreateNamingThePath) {
  AddResource("UI/Broken", WindowTemplate("Broken", "", kPanel, "TestBrokenWindow"));
  // The capture has to exist before the window opens, because PostCreate runs inside OpenWindow
  // and its exception is logged there.
  LogCapture log;
  Windows().OpenWindow("UI/Broken");
  auto exceptions = log.OfType(engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_THAT(exceptions[0].text, HasSubstr("finds no child \"Panel/Gone\" below Broken"));
  EXPECT_THAT(exceptions[0].text, HasSubstr("(window Broken)"));
  // The manager carried on: the window is there and open, without its binding.
  auto* window = dynamic_cast<BrokenWindow*>(Windows().GetWindow("UI/Broken"));
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsOpen());
  EXPECT_EQ(window->bindings, nullptr);
}

}  // namespace
}  // namespace brio::test
