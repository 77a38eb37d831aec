/*
 * Checks keyed cubic curves first as plain values, then as a component field that travels through
 * template text. The plain tests build curves directly and compare sampled values and refusal
 * messages. The fixture tests use the Easing component, registered as CurveTestEasing during
 * static initialization, and follow its curve from ParseTemplate through Spawn, Clone and Capture
 * to WriteTemplate and back. The four numbers of a key are time, value, arriving slope and leaving
 * slope.
 */
#include <brio/engine/curve.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <brio/engine/reflect.h>
#include <brio/engine/scene.h>
#include <brio/engine/scene_director.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/testing/engine_fixture.h>
#include "support/error_message.h"

namespace {

using ::testing::StartsWith;
using brio::test::ErrorMessage;
using namespace brio::engine;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Curve, EvaluatesHermiteSegmentsAndHoldsItsEnds) {
  const Curve line = Curve::Line();
  const Curve smooth({{0, 0, 0, 0}, {1, 1, 0, 0}});            // zero slopes: smoothstep
  const Curve shifted({{1, 2, 0, 0}, {3, 4, 0, 0}});           // the same shape over two seconds
  const Curve slanted({{0, 0, 1, 1}, {2, 2, 1, 1}});           // matching slopes make a line
  const Curve bump({{0, 0, 0, 4}, {1, 0, -4, 0}});             // leaves upwards, comes back down
  const Curve three({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  // With a single key there is no segment for the slopes of 7 to act on, so they must not show in
  // the result.
  const Curve constant({{0.5f, 3, 7, 7}});
  struct Case {
    const char* what;
    // Held by reference, so the curves declared above must outlive the table.
    const Curve& curve;
    float time;
    float value;
  };
  // Time is rescaled to 0..1 within its segment: on shifted, 1.5 becomes (1.5 - 1) / 2 = 0.25,
  // where smoothstep is 0.15625, giving 2 + 2 * 0.15625 = 2.3125. Slopes are multiplied by the
  // segment's length; without that, slanted at 0.5 would give 0.40625. Bump has equal end values,
  // so its peak comes from the slopes alone: 0.125 * 4 + 0.125 * 4 = 1.
  const Case cases[] = {
      {"line before its start", line, -1, 0},
      {"line at its start", line, 0, 0},
      {"line inside", line, 0.25f, 0.25f},
      {"line at its end", line, 1, 1},
      {"line after its end", line, 2, 1},
      {"a NaN time reads as before the start", line, kNaN, 0},
      {"smoothstep halfway", smooth, 0.5f, 0.5f},
      {"smoothstep at a quarter", smooth, 0.25f, 0.15625f},
      {"a longer segment scales the time", shifted, 1.5f, 2.3125f},
      {"a longer segment scales the tangents", slanted, 0.5f, 0.5f},
      {"tangents shape the segment", bump, 0.5f, 1},
      {"the segment after an inner key", three, 1.5f, 0.5f},
      {"at an inner key", three, 1, 1},
      {"one key is a constant", constant, -3, 3},
      {"one key is a constant after it too", constant, 9, 3},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-6f) << c.what;
  }
  EXPECT_EQ(Curve().Evaluate(0.5f), 0.0f);
  EXPECT_EQ(line.length(), 1.0f);
  // The length is the time of the last key, not the distance between the first and the last:
  // shifted spans 1 to 3 and reports 3.
  EXPECT_EQ(shifted.length(), 3.0f);
  EXPECT_EQ(Curve().length(), 0.0f);
}

TEST(Curve, KeysAreSortedAndBadKeysAreRefused) {
  const Curve reversed({{1, 1, 1, 1}, {0, 0, 1, 1}});
  EXPECT_EQ(reversed, Curve::Line());
  EXPECT_EQ(reversed.keys().front().time, 0.0f);

  struct Case {
    std::vector<CurveKey> keys;
    const char* message;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {0.5f, 2, 0, 0}}, "curve: two keys at time 0.5"},
      {{{0, kNaN, 0, 0}}, "curve: key 0 has a number that is not finite"},
      {{{0, 0, 0, 0}, {1, 1, inf, 0}}, "curve: key 1 has a number that is not finite"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorMessage([&] { Curve curve(c.keys); }), c.message);
  }
  EXPECT_THAT(ErrorMessage([] { Curve::Linear(1, 0, 1, 1); }), StartsWith("curve: "));
}

// A component whose easing template authors set in a .tmpl file.
class Easing : public Behaviour {
 public:
  Curve curve = Curve::Line();
  float speed = 1;
};
const auto reflectEasing =
    Reflect<Easing>("CurveTestEasing").Base<Behaviour>().Field("curve", &Easing::curve).Field("speed", &Easing::speed);

class CurveFieldTest : public brio::test::EngineFixture {};

TEST_F(CurveFieldTest, TemplatesSetCurvesAndKeepTheLineByDefault) {
  SceneObject* set = Spawn(ParseTemplate(R"(
object {
  component CurveTestEasing { curve: [[1, 1, 0, 0], [0, 0, 0, 2.5]] }
}
)",
                                         "set.tmpl"));
  // The template lists the key at time 1 first, yet the field compares equal to the sorted curve.
  EXPECT_EQ(set->Find<Easing>()->curve, Curve({{0, 0, 0, 2.5f}, {1, 1, 0, 0}}));

  SceneObject* plain = Spawn(ParseTemplate("object { component CurveTestEasing { speed: 2 } }", "plain.tmpl"));
  EXPECT_EQ(plain->Find<Easing>()->curve, Curve::Line());

  // What is written reads back the same, through a clone and as text.
  SceneObject* copy = Clone(*set);
  EXPECT_EQ(copy->Find<Easing>()->curve, set->Find<Easing>()->curve);
  const std::string text = WriteTemplate(Capture(*set));
  EXPECT_NE(text.find("curve: [[0.0, 0.0, 0.0, 2.5], [1.0, 1.0, 0.0, 0.0]]"), std::string::npos) << text;
  EXPECT_EQ(Spawn(ParseTemplate(text, "again.tmpl"))->Find<Easing>()->curve, set->Find<Easing>()->curve);
}

TEST_F(CurveFieldTest, BadCurvesNameThePlaceAndLeaveNothingBehind) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The columns show what gets the blame. 44 characters precede the curve's value, so the outer
  // list sits at column 45 and its first key at 46. A malformed key or number is reported at its
  // own place, while duplicate times and numbers that are not finite are reported at the whole
  // list.
  const Case cases[] = {
      {"object { component CurveTestEasing { curve: 1 } }",
       "bad.tmpl:1:45: curve: expected a list of curve keys, found an integer"},
      {"object { component CurveTestEasing { curve: [[0, 0, 1]] } }",
       "bad.tmpl:1:46: curve[0]: expected a list of 4 numbers, found 3"},
      {"object { component CurveTestEasing { curve: [[0, 0, 0, 0], [1, \"a\", 0, 0]] } }",
       "bad.tmpl:1:64: curve[1]: expected a number, found a text"},
      {"object { component CurveTestEasing { curve: [[0, 0, 0, 0], [0, 1, 0, 0]] } }",
       "bad.tmpl:1:45: curve: two keys at time 0"},
      {"object { component CurveTestEasing { curve: [[0, nan, 0, 0]] } }",
       "bad.tmpl:1:45: curve: key 0 has a number that is not finite"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(ErrorMessage([&] { Spawn(ParseTemplate(c.text, "bad.tmpl")); }), StartsWith(c.message)) << c.text;
    // All cases share one scene, so an object left behind by one failed spawn would fail the cases
    // after it too.
    EXPECT_EQ(SceneDirector::activeScene().rootCount(), 0u) << c.text;
  }
}

}  // namespace
