// The typewriter components frame by frame with the manual clock: tags come
// whole, every frame is well-formed markup, speed codes change the delay
// and never show, skipping, completion, the transparent rest, game or real
// time, and the static adders.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/engine/ui/rich_text_markup.h>
#include <brio/engine/ui/text.h>
#include <brio/ui/type_text_component.h>
#include <brio/testing/engine_fixture.h>

namespace brio::test {
namespace {

using engine::RichText;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class TypewriterTest : public EngineFixture {
 protected:
  TypewriterTest() {
    engine::SceneObject* object = engine::SceneObject::Create("Label");
    label = object->Attach<RichText>();
    typer = object->Attach<TypeTextProComponent>();
    typer->SetOnComplete([this] { ++completions; });
  }
  // What the label shows right after SetText and after each of `frames` frames of kStep.
  std::vector<std::string> Frames(const std::string& text, int frames, float speed = kStep) {
    typer->SetText(text, speed);
    std::vector<std::string> shown{label->text};
    for (int i = 0; i < frames; ++i) {
      Step();
      shown.push_back(label->text);
    }
    return shown;
  }

  RichText* label = nullptr;
  TypeTextProComponent* typer = nullptr;
  int completions = 0;
};

TEST_F(TypewriterTest, AWordTakesOneStepPerCharacterAndThenCompletesOnce) {
  EXPECT_THAT(Frames("hello", 6), ElementsAre("h", "he", "hel", "hell", "hello", "hello", "hello"));
  EXPECT_EQ(completions, 1);  // after the last character's delay, in the fifth frame
  EXPECT_FALSE(typer->IsSkippable());
}

TEST_F(TypewriterTest, EveryFrameIsWellFormedWithNestedTagsAndSpeedCodes) {
  struct Case {
    const char* text;
    std::vector<std::string> frames;
  };
  const std::vector<Case> cases = {
      {"<b>x<i>yz</i></b>!",
       {"<b>x</b>", "<b>x<i>y</i></b>", "<b>x<i>yz</i></b>", "<b>x<i>yz</i></b>!", "<b>x<i>yz</i></b>!"}},
      // A speed code switches the delay from its character on and never shows.
      {"ab[speed=0.25]cd", {"a", "ab", "abc", "abc", "abcd", "abcd"}},
      {"[speed=0.375]<size=30>长文本</size>",
       {"<size=30>长</size>", "<size=30>长</size>", "<size=30>长</size>", "<size=30>长文</size>",
        "<size=30>长文</size>"}},
      // Colour tags, closing tags and bracket codes come whole with the character after them.
      {"<color=#ff0000ff>AB</color>[ff00ff]C",
       {"<color=#ff0000ff>A</color>", "<color=#ff0000ff>AB</color>", "<color=#ff0000ff>AB</color>[ff00ff]C"}},
      {"<b>🙂<color=red>مر</color></b>",
       {"<b>🙂</b>", "<b>🙂<color=red>م</color></b>", "<b>🙂<color=red>مر</color></b>"}},
      // What is not markup is typed as it stands.
      {"<size=x>", {"<", "<s", "<si", "<siz", "<size", "<size=", "<size=x", "<size=x>"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> frames = Frames(c.text, static_cast<int>(c.frames.size()) - 1);
    EXPECT_THAT(frames, ElementsAreArray(c.frames)) << c.text;
    for (const std::string& frame : frames) EXPECT_TRUE(engine::RichTextMarkup(frame).balanced()) << frame;
  }
}

TEST_F(TypewriterTest, SkippingShowsTheWholeTextWithoutSpeedCodesAndCompletes) {
  Frames("<i>one[speed=1] two</i>", 2);
  EXPECT_TRUE(typer->IsSkippable());
  typer->SkipTypeText();
  EXPECT_EQ(label->text, "<i>one two</i>");
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(typer->IsSkippable());
  StepFrames(20);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Typewriter::ReplaceSpeed("a[speed=2]b[speed=3"), "ab");
}

TEST_F(TypewriterTest, ANewTextStopsTheOldOneWithoutItsCallbackAndSpeedZeroKeepsTheDefault) {
  Frames("first", 1, 0.25f);
  EXPECT_EQ(typer->_defaultSpeed, 0.25f);
  // Speed 0: the previous default, 0.25 s, two frames per character.
  EXPECT_THAT(Frames("xy", 4, 0.0f), ElementsAre("x", "x", "xy", "xy", "xy"));
  EXPECT_EQ(completions, 1);
}

TEST_F(TypewriterTest, GameTimeStopsWithTheTimeScaleUnlessTheDelaysRunOnRealTime) {
  engine::Time::set_timeScale(0.0f);
  EXPECT_THAT(Frames("abc", 3), ElementsAre("a", "a", "a", "a"));
  typer->_unscale = true;
  EXPECT_THAT(Frames("abc", 3), ElementsAre("a", "ab", "abc", "abc"));
  // A plain label's typewriter always runs on game time.
  auto* plain = engine::SceneObject::Create("Plain")->Attach<engine::Text>();
  auto* plainTyper = plain->sceneObject().Attach<TypeTextComponent>();
  plainTyper->SetText("abc", kStep);
  StepFrames(3);
  EXPECT_EQ(plain->text, "a");
}

TEST_F(TypewriterTest, TheTransparentRestKeepsTheWholeTextInPlace) {
  typer->_ctrlAlpha = true;
  std::vector<std::string> frames = Frames("<b>ab</b> <color=red>cd</color>[speed=0.5]e", 2);
  const std::string clear = "<color=#ffffff00>";
  EXPECT_THAT(frames, ElementsAre("<b>a</b><b>" + clear + "b</color></b>" + clear + " </color><color=red>" + clear +
                                      "cd</color></color>" + clear + "e</color>",
                                  "<b>ab</b><b></b>" + clear + " </color><color=red>" + clear + "cd</color></color>" +
                                      clear + "e</color>",
                                  "<b>ab</b> <color=red>" + clear + "cd</color></color>" + clear + "e</color>"));
  for (const std::string& frame : frames) {
    engine::RichTextMarkup markup(frame);
    EXPECT_TRUE(markup.balanced()) << frame;
    EXPECT_EQ(markup.PlainText(), "ab cde");  // every frame lays out the whole text
  }
}

TEST_F(TypewriterTest, TheAddersPutATypewriterOnALabelOnDemand) {
  auto* other = engine::SceneObject::Create("Other")->Attach<RichText>();
  EXPECT_FALSE(TypeTextProComponentUtility::IsSkippable(other));  // added, and idle
  EXPECT_NE(other->sceneObject().Find<TypeTextProComponent>(), nullptr);
  int done = 0;
  TypeTextProComponentUtility::TypeText(other, "hi", kStep, [&] { ++done; });
  EXPECT_TRUE(TypeTextProComponentUtility::IsSkippable(other));
  TypeTextProComponentUtility::SkipTypeText(other);
  EXPECT_EQ(other->text, "hi");
  EXPECT_EQ(done, 1);
  // A text with nothing to type completes at once, with the callback given for it.
  TypeTextProComponentUtility::TypeText(other, "<b></b>", kStep, [&] { done += 10; });
  EXPECT_EQ(done, 11);
  auto* plain = engine::SceneObject::Create("Plain")->Attach<engine::Text>();
  TypeTextComponentUtility::TypeText(plain, "ok");
  StepFrames(2);
  EXPECT_EQ(plain->text, "ok");
}

}  // namespace
}  // namespace brio::test
