// Tweens and the button scale effect, set up from template text as content
// authors write them and stepped frame by frame with the manual clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/ui/input.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/schedule/tween_kinds.h>
#include <brio/schedule/ui_button_effect_scale.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using engine::SceneObject;
using engine::Vector3;
using ::testing::ElementsAreArray;
using ::testing::FloatNear;
using ::testing::Pointwise;

class TweenTest : public EngineFixture {
 protected:
  // An object with a rect transform, a canvas group, an image and `component`.
  SceneObject* Spawn(const std::string& component) {
    // The component text goes last inside the object's braces, so a test may pass several
    // components in one string.
    object = engine::Spawn(engine::ParseTemplate("object \"Panel\" {\n component RectTransform { }\n"
                                                 " component CanvasGroup { }\n component Image { }\n" +
                                                     component + "\n}\n",
                                                 "tween.tmpl"));
    return object;
  }
  // Reads the object set by the latest Spawn; before one it would follow a null pointer.
  float Alpha() const { return object->Find<engine::CanvasGroup>()->alpha; }
  // The alpha after each of `frames` frames of `step` seconds.
  std::vector<float> AlphaPerFrame(int frames, float step) {
    std::vector<float> alphas;
    for (int i = 0; i < frames; ++i) {
      Step(step);
      alphas.push_back(Alpha());
    }
    return alphas;
  }
  SceneObject* object = nullptr;
};

// The tolerance absorbs the rounding of summed frame steps, as in 0.33 + 0.33 + 0.33.
auto Near(const std::vector<float>& expected) { return Pointwise(FloatNear(1e-5f), expected); }

TEST_F(TweenTest, ModesFrameByFrame) {
  struct Case {
    const char* what;
    // Pasted between the component's braces. What is left out keeps its default, which here means
    // a move from 0 to 1 in one second.
    const char* settings;
    float step;
    std::vector<float> alphas;  // after each frame
    bool enabledAfter;
  };
  // One frame moves a tween by at most 0.33 s, so steps of 2.0 s give 0.33, 0.66, 0.99 and then
  // the end. A loop shows 0 where it would reach 1, while pinpong does show 1 before turning back.
  // With a delay of 0.5 the start still shows in the third frame and movement in the fourth.
  // Stretching maps 0.25 s of a 2 s duration to an eighth of the 4 s curve, time 0.5, and values
  // above 1 are not clamped.
  const Case cases[] = {
      {"once: a quarter per frame, then disabled", "tweenMode: 1", 0.25f, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}, false},
      {"a long frame moves by the threshold only", "tweenMode: 1", 2.0f, {0.33f, 0.66f, 0.99f, 1.0f}, false},
      {"loop: the start shows at the wrap", "tweenMode: 2", 0.25f, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f}, true},
      {"pinpong: forward, back, forward",
       "tweenMode: 3",
       0.25f,
       {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f},
       true},
      {"a delay holds the start", "tweenMode: 1, delay: 0.5", 0.25f, {0.0f, 0.0f, 0.0f, 0.25f, 0.5f}, true},
      {"stretch: the whole curve spans the duration", "duration: 2, curve: [[0, 0, 1, 1], [4, 4, 1, 1]]", 0.25f,
       {0.5f, 1.0f, 1.5f}, true},
      {"wrap: a quarter-second curve runs four times in a one-second loop",
       "tweenMode: 2, animationMode: 2, curve: [[0, 0, 4, 4], [0.25, 1, 4, 4]]", 0.0625f,
       {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f}, true},
      {"no duration: the end at once", "duration: 0", 0.125f, {1.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away the previous case's object; Spawn then points the fixture at the new one.
    engine::Engine::Reset();
    Spawn(std::string("component TweenAlpha { ") + c.settings + " }");
    EXPECT_THAT(AlphaPerFrame(static_cast<int>(c.alphas.size()), c.step), Near(c.alphas));
    // Checked after exactly the listed frames, so a tween that is still moving, as in the delay
    // case, must be enabled here.
    EXPECT_EQ(object->Find<TweenAlpha>()->enabled(), c.enabledAfter);
  }
}

TEST_F(TweenTest, ATweenAppliesFromWhenItStarts) {
  Spawn("component TweenAlpha { from: 0.2, to: 0.6, delay: 1 }");
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);  // nothing before the start
  // Half of the delay is still to run, yet the first frame already writes the start value.
  Step(0.5f);
  EXPECT_FLOAT_EQ(Alpha(), 0.2f);
}

TEST_F(TweenTest, EnablingAFinishedOnceTweenShowsItsEndAgain) {
  Spawn("component TweenAlpha { from: 0, to: 1, duration: 0.5 }");
  StepFrames(2, 0.25f);
  auto* tween = object->Find<TweenAlpha>();
  ASSERT_FALSE(tween->enabled());
  // A value the tween did not write, so the 1.0 read below can only come from a fresh write.
  object->Find<engine::CanvasGroup>()->alpha = 0.3f;
  tween->set_enabled(true);
  // A restart would show 0.5 after this step. The finished tween writes its end instead and
  // disables itself again.
  Step(0.25f);
  EXPECT_FLOAT_EQ(Alpha(), 1.0f);
  EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenTest, EachKindMovesItsProperty) {
  // The four components write different properties, so they can share one object and be checked
  // after a single step.
  Spawn(R"(component TweenColor { from: [1, 0, 0, 0], to: [0, 1, 0, 1], duration: 0.5 }
    component TweenPosition { from: [0, 0, 0], to: [100, -50, 10], duration: 0.5 }
    component TweenRoation { from: 0, to: 90, duration: 0.5 }
    component TweenScale { from: 1, to: 3, duration: 0.5 })");
  // Half of the duration has passed: the angle is 45 of 90 degrees about z, and the scale halfway
  // from 1 to 3 is 2 on each axis.
  Step(0.25f);
  EXPECT_EQ(object->Find<engine::Image>()->color, (engine::Color{0.5f, 0.5f, 0.0f, 0.5f}));
  Vector3 position = object->Find<engine::RectTransform>()->anchoredPosition3D();
  EXPECT_THAT((std::vector<float>{position.x, position.y, position.z}), Near({50.0f, -25.0f, 5.0f}));
  Vector3 angles = object->transform().localEulerDegrees();
  EXPECT_THAT((std::vector<float>{angles.x, angles.y, angles.z}), Pointwise(FloatNear(1e-3f), {0.0f, 0.0f, 45.0f}));
  EXPECT_EQ(object->transform().localScale(), Vector3::one() * 2.0f);
}

TEST_F(TweenTest, ATweenWithoutItsTargetSaysSoAndStops) {
  LogCapture log;
  // Spawned directly, because the fixture's Spawn would add the rect transform that must be absent
  // here.
  object = engine::Spawn(engine::ParseTemplate("object \"Bare\" { component TweenScale { } }", "bare.tmpl"));
  Step();
  EXPECT_TRUE(log.Contains("TweenScale on Bare finds no rect transform on its object and stops"));
  EXPECT_FALSE(object->Find<TweenScale>()->enabled());
}

class ButtonEffectTest : public EngineFixture {
 protected:
  ButtonEffectTest() {
    // The tests press at (500, 500), the middle of a screen of this size.
    engine::Screen::set_size(1000, 1000);
    // The button starts at scale 2 rather than 1 to show that the effect works relative to the
    // original scale: a pressed button goes to 0.95 * 2 = 1.9, not to 0.95.
    screen = engine::Spawn(engine::ParseTemplate(R"(object "Screen" {
      component RectTransform { }
      component Canvas { }
      component CanvasHitTest { }
      object "Button" {
        scale: [2, 2, 1]
        component RectTransform { sizeDelta: [200, 100] }
        component Image &look { }
        component Button { targetGraphic: *look }
        component UIButtonEffectScale { }
      }
    })",
                                                 "button.tmpl"));
    button = &screen->transform().Find("Button")->sceneObject();
  }
  float ScaleX() const { return button->transform().localScale().x; }
  // The button's x scale after each of `frames` frames of 0.01 s.
  std::vector<float> ScalePerFrame(int frames) {
    std::vector<float> scales;
    for (int i = 0; i < frames; ++i) {
      Step(0.01f);
      scales.push_back(ScaleX());
    }
    return scales;
  }
  SceneObject* screen = nullptr;
  SceneObject* button = nullptr;
};

TEST_F(ButtonEffectTest, APressShrinksTheButtonAndTheReleaseRestoresIt) {
  const engine::Vector2 centre{500, 500};
  engine::Input::PointerDown(0, centre);
  // The down arrives with the first frame; by 0.02 s it has shrunk, and it stays so.
  EXPECT_THAT(ScalePerFrame(10), Near({1.95f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f, 1.9f}));
  engine::Input::PointerUp(0, centre);
  // The restore takes 0.03 s, so each frame adds 0.1 / 3 = 0.0333. The tolerance is wider because
  // the expected values are rounded to five decimals.
  EXPECT_THAT(ScalePerFrame(4), Pointwise(FloatNear(1e-4f), {1.93333f, 1.96667f, 2.0f, 2.0f}));
}

TEST_F(ButtonEffectTest, AReleaseBeforeTheShrinkEndsRestoresFromTheSmallScale) {
  auto* effect = button->Find<UIButtonEffectScale>();
  // The first value is the time to shrink, the second the time to restore, in seconds.
  effect->duration = {0.1f, 0.04f};
  engine::Input::PointerDown(0, {500, 500});
  Step(0.01f);
  Step(0.01f);  // a fifth of the way: 0.99 of the size
  engine::Input::PointerUp(0, {500, 500});
  // The scale stood at 1.98 on release, but the restore starts from the fully shrunk 1.9 and adds
  // 0.1 / 4 = 0.025 per frame; a fourth frame would reach 2.0.
  EXPECT_THAT(ScalePerFrame(3), Near({1.925f, 1.95f, 1.975f}));
}

TEST_F(ButtonEffectTest, DisablingAPressedButtonRestoresItsScaleAtOnce) {
  engine::Input::PointerDown(0, {500, 500});
  StepFrames(4, 0.01f);
  ASSERT_FLOAT_EQ(ScaleX(), 1.9f);
  // No step follows, so the scale has to be written back within this call.
  button->Find<UIButtonEffectScale>()->set_enabled(false);
  EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
  EXPECT_EQ(button->Find<UIButtonEffectScale>()->originalScale(), (Vector3{2.0f, 2.0f, 1.0f}));
}

}  // namespace
}  // namespace brio::test
