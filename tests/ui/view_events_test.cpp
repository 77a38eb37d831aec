// View events from real pointer and text input: widget views raise their
// named events, which bubble to the nearest view with a handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/reflect.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/dropdown.h>
#include <brio/ui/view_base.h>
#include <brio/ui/view_button.h>
#include <brio/testing/log_capture.h>
#include "ui/window_fixture.h"

namespace brio::test {
namespace {

using engine::Input;
using engine::SceneObject;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A window with a handler for every widget event, noting the values.
class WidgetWindow : public JournalWindow {
 public:
  // The handlers differ in their value type, so each turns its value into text before passing it
  // to Value.
  void OnPlayToggleSound(SceneObject* element, bool on) { Value("OnPlayToggleSound", element, on ? "true" : "false"); }
  void OnToggle(SceneObject* element, bool on) { Value("OnToggle", element, on ? "true" : "false"); }
  void OnPlayDropdownSound(SceneObject* element, int32_t index) {
    Value("OnPlayDropdownSound", element, std::to_string(index));
  }
  void OnDropdown(SceneObject* element, int32_t index) { Value("OnDropdown", element, std::to_string(index)); }
  // std::to_string prints a float with six decimals, which is why the slider expectations read
  // 0.750000 and 1.000000.
  void OnSlider(SceneObject* element, float value) { Value("OnSlider", element, std::to_string(value)); }
  void OnText(SceneObject* element, std::string text) { Value("OnText", element, text); }
  void OnSubmit(SceneObject* element, std::string text) { Value("OnSubmit", element, text); }

 private:
  // Builds one line of handler, element name and value, such as "OnToggle Sound true". Unlike the
  // click lines, it does not end with the name of the receiving view.
  void Value(const std::string& handler, SceneObject* element, const std::string& value) {
    Journal().push_back(handler + " " + element->name() + " " + value);
  }
};
// Views find their handler by these registered names, so a name set in a template must match one
// of them. OnPlayButtonSound and OnClickPlay are not declared here and reach the window through
// its JournalWindow base.
const auto reflectWidgetWindow = engine::Reflect<WidgetWindow>("TestWidgetWindow")
                                     .Base<JournalWindow>()
                                     .Method("OnPlayToggleSound", &WidgetWindow::OnPlayToggleSound)
                                     .Method("OnToggle", &WidgetWindow::OnToggle)
                                     .Method("OnPlayDropdownSound", &WidgetWindow::OnPlayDropdownSound)
                                     .Method("OnDropdown", &WidgetWindow::OnDropdown)
                                     .Method("OnSlider", &WidgetWindow::OnSlider)
                                     .Method("OnText", &WidgetWindow::OnText)
                                     .Method("OnSubmit", &WidgetWindow::OnSubmit);

// A view inside the window that handles item clicks itself, and has a
// handler for "OnClickPlay" whose parameters do not fit a button's values.
class ItemView : public ViewBase {
 public:
  void OnButtonClickItem(SceneObject* element) { Journal().push_back("OnButtonClickItem " + element->name() + " in item"); }
  // A button passes its scene object, which cannot become an int, so this body is not expected to
  // run. The journal would show its line if it did.
  void OnClickPlay(int32_t) { Journal().push_back("OnClickPlay in item"); }
};
// There is no OnPlayButtonSound among these names, so sound events raised inside the item view
// travel on to the window.
const auto reflectItemView = engine::Reflect<ItemView>("TestItemView")
                                 .Base<ViewBase>()
                                 .Method("OnButtonClickItem", &ItemView::OnButtonClickItem)
                                 .Method("OnClickPlay", &ItemView::OnClickPlay);

// A widget at `position` (pixels from the window's centre), 200 x 100.
std::string Widget(const std::string& name, Vector2 position, const std::string& components,
                   const std::string& children = "") {
  // The children go after the components but before the closing brace, which nests them in this
  // object. Their positions then count from this widget and not from the window.
  return "  object \"" + name + "\" {\n    component RectTransform { anchoredPosition: [" +
         std::to_string(position.x) + ", " + std::to_string(position.y) + "], sizeDelta: [200, 100] }\n" + components +
         children + "  }\n";
}

class ViewEventsTest : public WindowTest {
 protected:
  // Opens a window holding `widgets` and steps a frame, so that the views start listening.
  void OpenWith(const std::string& widgets) {
    // The template names TestWidgetWindow as the window's component, so its handlers are the last
    // stop for events raised by the widgets.
    AddResource("UI/Main", WindowTemplate("Main", "", widgets, "TestWidgetWindow"));
    Windows().OpenWindow("UI/Main");
    Step();
    // Drops anything noted while opening, so that the expectations list just what the test's own
    // input caused.
    Journal().clear();
  }
  // The path starts below the window's root, as in "List/Item". It must name an existing object,
  // since the result is dereferenced at once.
  SceneObject& Find(const std::string& path) {
    return Windows().GetWindow("UI/Main")->transform().Find(path)->sceneObject();
  }
  // The frame after the tap lets the input be handled, so the journal is complete when this
  // returns.
  void Tap(const std::string& path) {
    Input::Tap(0, ScreenPointOf(Find(path)));
    Step();
  }
};

const char* kButton = "    component Image { }\n    component Button { }\n";

TEST_F(ViewEventsTest, AButtonClickReachesTheWindowAfterTheSoundEvent) {
  // Play keeps the default sound event and journals it before the click. Quiet sets its own
  // FunOnPlayButtonSound and is expected to journal the click alone.
  OpenWith(Widget("Play", {0, 0}, std::string(kButton) + "    component ViewButton { FunOnBtnClick: \"OnClickPlay\" }\n") +
           Widget("Quiet", {0, 300},
                  std::string(kButton) +
                      "    component ViewButton { FunOnPlayButtonSound: \"\", FunOnBtnClick: \"OnClickPlay\" }\n"));
  // Two taps on the same button must give two full pairs of events, which shows that the view goes
  // on listening after the first.
  Tap("Play");
  Tap("Play");
  Tap("Quiet");
  EXPECT_THAT(Journal(), ElementsAre("OnPlayButtonSound Play in Main", "OnClickPlay Play in Main",
                                     "OnPlayButtonSound Play in Main", "OnClickPlay Play in Main",
                                     "OnClickPlay Quiet in Main"));
}

TEST_F(ViewEventsTest, AnItemViewWithTheHandlerStopsTheBubble) {
  std::string item = Widget("Item", {0, 0}, std::string(kButton) + "    component ViewListItemButton { }\n");
  std::string bad = Widget("Bad", {0, -200}, std::string(kButton) + "    component ViewButton { FunOnBtnClick: \"OnClickPlay\" }\n");
  // Item and Bad are children of List, so their events meet the TestItemView before the window.
  // Outside is a sibling of List and its events go straight to the window.
  OpenWith(Widget("List", {0, 0}, "    component TestItemView { }\n", item + bad) +
           Widget("Outside", {0, 400}, std::string(kButton) + "    component ViewListItemButton { }\n"));
  LogCapture log;
  Tap("List/Item");
  Tap("Outside");
  // The item view has a handler called OnClickPlay, so the search ends there although the
  // arguments do not fit. The window's own OnClickPlay is not tried as a fallback.
  Tap("List/Bad");
  // The item view took its click; the window only heard the one outside
  // the item view, and the mismatched handler stopped its event too.
  EXPECT_THAT(Journal(), ElementsAre("OnPlayButtonSound Item in Main", "OnButtonClickItem Item in item",
                                     "OnPlayButtonSound Outside in Main", "OnButtonClickItem Outside in Main",
                                     "OnPlayButtonSound Bad in Main"));
  // The mismatch shows up as one logged exception and does not escape from Tap, which is why the
  // test reads the log instead of expecting a throw.
  auto exceptions = log.OfType(engine::LogType::Exception);
  ASSERT_EQ(exceptions.size(), 1u);
  EXPECT_THAT(exceptions[0].text, HasSubstr("argument 1 of TestItemView.OnClickPlay: expected int"));
}

TEST_F(ViewEventsTest, ListItemButtonsStopAndResumeListening) {
  OpenWith(Widget("Item", {0, 0}, std::string(kButton) + "    component ViewListItemButton { FunOnPlayButtonSound: \"\" }\n"));
  auto* view = Find("Item").Find<ViewListItemButton>();
  // The first tap falls in the disabled period and must leave nothing in the journal, not even
  // later when listening resumes.
  view->DisableEvent();
  Tap("Item");
  view->EnableEvent();
  // If the second call added another listener, the tap below would journal the click twice.
  view->EnableEvent();  // once is enough
  Tap("Item");
  EXPECT_THAT(Journal(), ElementsAre("OnButtonClickItem Item in Main"));
}

TEST_F(ViewEventsTest, WidgetViewsRaiseTheirEventsWithTheirValues) {
  const std::string toggle = Widget(
      "Sound", {0, 600}, "    component Image { }\n    component Toggle { }\n"
                         "    component ViewToggle { FunOnToggleValueChange: \"OnToggle\" }\n");
  // The slider refers to *fill before the child that defines &fill appears, so template references
  // may point forward.
  const std::string slider = Widget(
      "Volume", {0, 300},
      "    component Image { }\n    component Slider { fillRect: *fill }\n"
      "    component ViewSlider { FunOnSliderValueChange: \"OnSlider\" }\n",
      "    object \"Fill\" {\n      component RectTransform &fill { anchorMin: [0, 0], anchorMax: [1, 1], sizeDelta: [0, 0] }\n    }\n");
  // The list object starts inactive because it is the pattern for the popup. Its Item holds the
  // Toggle to be tapped and the Label that receives each option's text.
  const std::string dropdown = Widget(
      "Speed", {0, 0},
      "    component Image { }\n    component Text &caption { }\n"
      "    component Dropdown { options: [{ text: \"Slow\" }, { text: \"Fast\" }], captionText: *caption,"
      " template: *list, itemText: *label }\n"
      "    component ViewDropdown { FunOnDropdownValueChange: \"OnDropdown\" }\n",
      "    object \"List\" {\n      active: false\n      component RectTransform &list { anchoredPosition: [0, -200], sizeDelta: [200, 300] }\n"
      "      object \"Item\" {\n        component RectTransform { sizeDelta: [200, 100] }\n        component Image { }\n"
      "        component Toggle { }\n        object \"Label\" { component Text &label { } }\n      }\n    }\n");
  const std::string field = Widget(
      "Name", {0, -600}, "    component Image { }\n    component InputField { characterLimit: 4 }\n"
                         "    component ViewInputField { FunOnTextChange: \"OnText\", FunOnSubmit: \"OnSubmit\" }\n");
  OpenWith(toggle + slider + dropdown + field);

  Tap("Sound");
  // The sound event comes before the value event, in the same order as for buttons.
  EXPECT_THAT(Journal(), ElementsAre("OnPlayToggleSound Sound true", "OnToggle Sound true"));

  Journal().clear();
  Vector2 track = ScreenPointOf(Find("Volume"));  // 200 wide: its right end is +100
  // The track runs from -100 to +100 around its centre, so pressing at +50 gives (50 + 100) / 200
  // = 0.75 and moving to +100 gives 1. Releasing at the same point changes no value and adds no
  // third event.
  Input::PointerDown(0, track + Vector2{50, 0});
  Input::PointerMove(0, track + Vector2{100, 0});
  Input::PointerUp(0, track + Vector2{100, 0});
  Step();
  EXPECT_THAT(Journal(), ElementsAre("OnSlider Volume 0.750000", "OnSlider Volume 1.000000"));

  Journal().clear();
  Tap("Speed");  // opens the list under the dropdown
  auto* speed = Find("Speed").Find<engine::Dropdown>();
  ASSERT_TRUE(speed->isExpanded());
  // Both options must have an item before the second is indexed below, so this is an assertion
  // that ends the test.
  ASSERT_EQ(speed->items().size(), 2u);
  // Indices count from zero, so item 1 is "Fast". Choosing it raises both events with 1, closes
  // the list and copies the option's text to the caption.
  Input::Tap(0, ScreenPointOf(speed->items()[1]->sceneObject()));
  Step();
  EXPECT_THAT(Journal(), ElementsAre("OnPlayDropdownSound Speed 1", "OnDropdown Speed 1"));
  EXPECT_FALSE(speed->isExpanded());
  EXPECT_EQ(speed->captionText->text, "Fast");

  Journal().clear();
  Tap("Name");
  // The whole string arrives in one call and raises one change event with the already shortened
  // text "Brio". Backspace then raises a second with "Bri", and Return submits that text.
  Input::Type("Brio!");  // the limit keeps four characters
  Input::KeyDown(engine::Key::Backspace);
  Input::KeyDown(engine::Key::Return);
  Step();
  EXPECT_THAT(Journal(), ElementsAre("OnText Name Brio", "OnText Name Bri", "OnSubmit Name Bri"));
}

}  // namespace
}  // namespace brio::test
