// The operable UI elements: toggle groups, sliders, text fields, scroll
// views, visual states; and every UI type written in a template.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/ui/button.h>
#include <brio/engine/ui/canvas.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/dropdown.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/input_field.h>
#include <brio/engine/ui/scroll_view.h>
#include <brio/engine/ui/slider.h>
#include <brio/engine/ui/toggle.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using engine::Input;
using engine::SceneObject;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::IsEmpty;

class UIWidgetsTest : public EngineFixture {
 protected:
  // A square screen with its middle at (500, 500), so pointer positions in the tests can be worked
  // out from the widget sizes.
  UIWidgetsTest() { engine::Screen::set_size(1000, 1000); }
  // An overlay canvas with a hit test, holding `children`.
  SceneObject* Screen(const std::string& children) {
    // The children are pasted in front of the closing brace of the "Screen" object, so they become
    // its direct children, and paths given to At() start with their names. The hit test is what
    // lets pointer input reach the widgets.
    root = engine::Spawn(engine::ParseTemplate(
        "object \"Screen\" {\n component RectTransform { }\n component Canvas { }\n component CanvasHitTest { }\n" +
            children + "}\n",
        "widgets.tmpl"));
    return root;
  }
  template <class T>
  T* At(const std::string& path) {
    // Both lookups are used without a check, so the path must exist.
    return root->transform().Find(path)->sceneObject().Find<T>();
  }
  // Set by Screen(), which a test must call before At(); one test points it at a copy to look
  // there instead.
  SceneObject* root = nullptr;
  // What listeners heard; it outlives the objects, which may still speak while the engine resets.
  std::vector<std::string> heard;
};

TEST_F(UIWidgetsTest, AToggleGroupKeepsOneToggleOn) {
  Screen(R"(object "Group" { component ToggleGroup &group { } }
    object "A" { component Toggle { group: *group, isOn: true, graphic: *markA } component Image &markA { } }
    object "B" { component Toggle { group: *group, graphic: *markB } component Image &markB { } }
  )");
  auto* a = At<engine::Toggle>("A");
  auto* b = At<engine::Toggle>("B");
  std::vector<std::string> changes;
  // Listeners are added after spawning, so setting up the initial state is not recorded.
  a->onValueChanged.AddListener([&](bool on) { changes.push_back(std::string("A ") + (on ? "on" : "off")); });
  b->onValueChanged.AddListener([&](bool on) { changes.push_back(std::string("B ") + (on ? "on" : "off")); });
  EXPECT_FALSE(At<engine::Image>("B")->enabled());  // the check mark shows the state
  b->set_isOn(true);
  // The toggle that loses its place reports first, so a listener doesn't hear of two toggles being
  // on.
  EXPECT_THAT(changes, ElementsAre("A off", "B on"));
  EXPECT_TRUE(At<engine::Image>("B")->enabled());
  EXPECT_FALSE(At<engine::Image>("A")->enabled());
  // Clicking the one that is on leaves it on unless the group may switch off.
  changes.clear();
  // Calls the click handler directly, without pointer input or a frame, so the result can be
  // checked at once.
  b->OnPointerClick({});
  EXPECT_THAT(changes, IsEmpty());
  At<engine::ToggleGroup>("Group")->allowSwitchOff = true;
  b->OnPointerClick({});
  EXPECT_THAT(changes, ElementsAre("B off"));
  EXPECT_FALSE(At<engine::ToggleGroup>("Group")->AnyTogglesOn());
  // The state changes but the list of changes does not.
  a->SetIsOnWithoutNotify(true);
  EXPECT_THAT(changes, ElementsAre("B off"));
}

TEST_F(UIWidgetsTest, ASliderKeepsItsValueInItsRangeAndSteps) {
  // Direction 1 runs right to left. The value 4 of 10 therefore lies 0.4 from the right end, which
  // is an anchor of 0.6 from the left.
  Screen(R"(object "Slider" {
    component RectTransform { sizeDelta: [400, 40] }
    component Image { }
    component Slider { fillRect: *fill, handleRect: *handle, direction: 1, maxValue: 10, value: 4 }
    object "Fill" { component RectTransform &fill { } }
    object "Handle" { component RectTransform &handle { } }
  })");
  auto* slider = At<engine::Slider>("Slider");
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float value) { values.push_back(value); });
  // Right to left: the fill runs from the value to the right end.
  EXPECT_FLOAT_EQ(At<engine::RectTransform>("Slider/Fill")->anchorMin().x, 0.6f);
  EXPECT_FLOAT_EQ(At<engine::RectTransform>("Slider/Handle")->anchorMax().x, 0.6f);
  // The value 4 is already whole, so this raises no event.
  slider->set_wholeNumbers(true);
  // Rounded to 8; the 42 on the next line is cut to the maximum of 10.
  slider->set_value(7.6f);
  slider->set_value(42);
  slider->set_value(10);  // unchanged: no event
  slider->SetValueWithoutNotify(2);
  // The silent 2 no longer fits the range, so lowering the maximum cuts it to 1. That change does
  // raise an event, the last of the three.
  slider->set_maxValue(1);
  EXPECT_THAT(values, ElementsAre(8.0f, 10.0f, 1.0f));
  // A press at a quarter from the left of a right-to-left slider sets three quarters of the range.
  slider->set_wholeNumbers(false);
  slider->set_maxValue(100);
  // The slider is 400 wide around x 500, so it runs from 300 to 700, and 400 is a quarter of the
  // way. Counted from the right that is 0.75 of 100.
  Input::PointerDown(0, {400, 500});
  Step();
  EXPECT_FLOAT_EQ(slider->value(), 75.0f);
}

TEST_F(UIWidgetsTest, ATextFieldEditsCharactersNotBytes) {
  Screen(R"(object "Field" {
    component RectTransform { sizeDelta: [400, 40] }
    component Image { }
    component InputField { characterLimit: 3, textComponent: *label, placeholder: *hint }
    object "Label" { component RichText &label { } }
    object "Hint" { component Text &hint { text: "Name" } }
  })");
  auto* field = At<engine::InputField>("Field");
  field->onValueChanged.AddListener([&](std::string text) { heard.push_back("change " + text); });
  field->onEndEdit.AddListener([&](std::string text) { heard.push_back("end " + text); });
  // Input calls are queued and handled in order by the next Step. This text comes before the tap
  // that starts the editing, so it is dropped although both fall in the same frame.
  Input::Type("ignored");  // not editing yet
  Input::Tap(0, {500, 500});
  Input::Type("\xC3\xA9t\xC3\xA9s");  // "étés": the limit keeps three characters
  Step();
  // Three characters but five bytes, as each é takes two; a limit counted in bytes would cut the
  // text earlier.
  EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(At<engine::RichText>("Field/Label")->text, field->text());
  // The placeholder is hidden once the field has text.
  EXPECT_FALSE(At<engine::Text>("Field/Hint")->enabled());
  // Must exist before the Step that handles the bad byte, or the message would be missed.
  LogCapture log;
  Input::Type("\xFF");
  // The refused byte added nothing, so Backspace takes off the é, both bytes of it.
  Input::KeyDown(engine::Key::Backspace);
  Step();
  EXPECT_TRUE(log.Contains("not UTF-8 was refused"));
  EXPECT_EQ(field->text(), "\xC3\xA9t");  // one whole character off
  Input::Tap(0, {10, 10});  // pressing elsewhere ends the editing
  Input::Type("x");
  Step();
  EXPECT_FALSE(field->isFocused());
  // One event per edit rather than per character. Neither the refused byte nor the "x" typed after
  // leaving the field appears.
  EXPECT_THAT(heard, ElementsAre("change \xC3\xA9t\xC3\xA9", "change \xC3\xA9t", "end \xC3\xA9t"));
  // Focusing and typing again leaves the text as it was.
  field->readOnly = true;
  Input::Tap(0, {500, 500});
  Input::Type("y");
  Step();
  EXPECT_EQ(field->text(), "\xC3\xA9t");
}

TEST_F(UIWidgetsTest, AScrollViewMovesItsContentWithinTheViewport) {
  Screen(R"(object "Scroll" {
    component RectTransform { sizeDelta: [400, 400] }
    component Image { }
    component ScrollView { content: *content, horizontal: false }
    object "Content" {
      component RectTransform &content { anchorMin: [0, 1], anchorMax: [1, 1], pivot: [0.5, 1], sizeDelta: [0, 1000] }
    }
  })");
  auto* scroll = At<engine::ScrollView>("Scroll");
  std::vector<float> positions;
  scroll->onValueChanged.AddListener([&](Vector2 at) { positions.push_back(at.y); });
  // The content is 1000 high in a viewport of 400, so it can travel 600. Position 1 is the top,
  // with an anchored y of 0, and position 0 is the bottom, with an anchored y of 600.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // at the top
  scroll->set_verticalNormalizedPosition(0.5f);
  // Half of the travel of 600.
  EXPECT_FLOAT_EQ(At<engine::RectTransform>("Scroll/Content")->anchoredPosition().y, 300.0f);
  // Drag up by 200 pixels, then far beyond the end: it stops at the bottom.
  Input::PointerDown(0, {500, 500});
  // The content follows the pointer: y goes from 300 to 500, and the position to 1 - 500 / 600,
  // the same as 0.5 - 200 / 600.
  Input::PointerMove(0, {500, 700});
  // Another 300 would bring y to 800, but it is held at 600, so the position is exactly 0.
  Input::PointerMove(0, {500, 1000});
  Input::PointerUp(0, {500, 1000});
  Step();
  // The first entry comes from the setter, the other two from the moves; releasing the pointer
  // adds none.
  EXPECT_THAT(positions, ElementsAre(FloatNear(0.5f, 1e-5f), FloatNear(0.5f - 200.0f / 600.0f, 1e-5f), 0.0f));
  EXPECT_FLOAT_EQ(At<engine::RectTransform>("Scroll/Content")->anchoredPosition().y, 600.0f);
}

TEST_F(UIWidgetsTest, VisualStatesTintTheTargetOverTheFadeTime) {
  Screen(R"(object "Button" {
    component RectTransform { }
    component Image &look { }
    component Button { targetGraphic: *look, fadeDuration: 0.25, pressedColor: [0.5, 0.5, 0.5, 1] }
  })");
  auto* look = At<engine::Image>("Button");
  auto* button = At<engine::Button>("Button");
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Input::PointerDown(0, {500, 500});
  // Handles the press and advances the fade in one go. Halfway from white to the pressed colour,
  // red is 1 - 0.5 * 0.5 = 0.75.
  Step(0.125f);  // half the fade
  EXPECT_FLOAT_EQ(look->tint().r, 0.75f);
  // The state switches at once; only the tint takes time.
  EXPECT_EQ(button->visualState(), engine::VisualState::Pressed);
  Step(0.125f);
  EXPECT_FLOAT_EQ(look->tint().r, 0.5f);
  Input::PointerUp(0, {500, 500});
  StepFrames(2);
  EXPECT_EQ(look->tint(), engine::Color::white());
  EXPECT_EQ(clicks, 1);
  // A group that takes input away disables it.
  root->Attach<engine::CanvasGroup>()->interactable = false;
  EXPECT_EQ(button->visualState(), engine::VisualState::Disabled);
  Input::Tap(0, {500, 500});
  Step();
  // The tap lands on the same spot as before, but a disabled button does not count it.
  EXPECT_EQ(clicks, 1);
}

// Every UI component type with its settings, written by hand, read, copied and read again.
TEST_F(UIWidgetsTest, EveryUITypeIsWrittenInTemplates) {
  Screen(R"(object "All" {
    component RectTransform { anchorMin: [0, 0], anchorMax: [1, 0.5], pivot: [0, 0], sizeDelta: [-10, 20] }
    component CanvasGroup { alpha: 0.5, interactable: false, blocksRaycasts: false, ignoreParentGroups: true }
    component RectMask { }
    object "Nested" { component Canvas { renderMode: 2, planeDistance: 5, overrideSorting: true, sortingOrder: 7 } }
    object "Pic" { component Image { color: [1, 0, 0, 1], raycastTarget: false,
                                     sprite: { texture: asset "Assets/UI/Atlas.png", rect: [64, 128, 64, 128] } } }
    object "Raw" { component RawImage { texture: asset "Assets/UI/Back.png", uvRect: [0, 0, 0.5, 0.5] } }
    object "Label" { component Text { text: "Hi", fontSize: 30, alignment: 4 } }
    object "Rich" { component RichText { text: "<b>Hi</b>" } }
    object "Go" { component Button { interactable: false, fadeDuration: 0 } }
    object "Choice" { component Dropdown { options: [{ text: "One" }, { text: "Two" }], value: 1 } }
    object "RichChoice" { component RichDropdown { options: [{ text: "A" }] } }
    object "Entry" { component InputField { text: "abc", characterLimit: 8, multiLine: true } }
    object "RichEntry" { component RichInputField { readOnly: true } }
    object "Scroll" { component ScrollView { horizontal: false } }
    object "Eye" { component Camera { orthographic: false, fieldOfView: 40 } }
  })");
  // Both trees exist before the first pass, so the copy is made from the tree as spawned. Running
  // the same checks on each shows that cloning carries every setting over.
  for (SceneObject* tree : {root, engine::Clone(*root)}) {
    // At() searches below `root`, so this directs the checks at the current tree.
    root = tree;
    EXPECT_EQ(At<engine::RectTransform>("All")->anchorMax(), (Vector2{1, 0.5f}));
    EXPECT_EQ(At<engine::RectTransform>("All")->sizeDelta(), (Vector2{-10, 20}));
    EXPECT_TRUE(At<engine::CanvasGroup>("All")->ignoreParentGroups);
    EXPECT_EQ(At<engine::Canvas>("All/Nested")->sortingOrder, 7);
    // The template gives enum settings as numbers: 2 is WorldSpace here, and 4 is MiddleCenter for
    // the label below.
    EXPECT_EQ(At<engine::Canvas>("All/Nested")->renderMode, engine::RenderMode::WorldSpace);
    EXPECT_EQ(At<engine::Image>("All/Pic")->sprite.texture.path, "Assets/UI/Atlas.png");
    EXPECT_EQ(At<engine::Image>("All/Pic")->sprite.rect, (engine::Rect{64, 128, 64, 128}));
    EXPECT_FALSE(At<engine::Image>("All/Pic")->raycastTarget);
    EXPECT_EQ(At<engine::RawImage>("All/Raw")->uvRect.width, 0.5f);
    EXPECT_EQ(At<engine::Text>("All/Label")->alignment, engine::TextAlignment::MiddleCenter);
    EXPECT_EQ(At<engine::RichText>("All/Rich")->text, "<b>Hi</b>");
    EXPECT_FALSE(At<engine::Button>("All/Go")->interactable());
    EXPECT_EQ(At<engine::Dropdown>("All/Choice")->value(), 1);
    EXPECT_EQ(At<engine::RichDropdown>("All/RichChoice")->options.at(0).text, "A");
    EXPECT_EQ(At<engine::InputField>("All/Entry")->text(), "abc");
    EXPECT_TRUE(At<engine::RichInputField>("All/RichEntry")->readOnly);
    EXPECT_FALSE(At<engine::ScrollView>("All/Scroll")->horizontal);
    EXPECT_EQ(At<engine::Camera>("All/Eye")->fieldOfView, 40.0f);
  }
  // After the loop `root` is the copy, so this captures the copy back into a template and shows
  // that nested asset references, such as a sprite's texture, are found there.
  EXPECT_THAT(engine::ListAssetPaths(engine::Capture(*root)),
              ::testing::UnorderedElementsAre("Assets/UI/Atlas.png", "Assets/UI/Back.png"));
}

}  // namespace
}  // namespace brio::test
