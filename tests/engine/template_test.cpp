/*
 * Checks the text form of scene object templates in both directions. ParseTemplate turns text into
 * an object tree with settings, components and children, and WriteTemplate turns such a tree back
 * into text. The tests read single values out of the tree, compare written text with its source,
 * and match the start of the message for malformed input. No engine fixture is used, since nothing
 * is spawned here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/error.h>
#include <brio/engine/template.h>
#include "support/error_message.h"

namespace {

using ::testing::StartsWith;
using brio::test::ErrorMessage;

using brio::engine::ParseTemplate;
using brio::engine::Quaternion;
using brio::engine::Vector3;

TEST(Template, ReadsObjectSettingsComponentsAndChildren) {
  auto templ = ParseTemplate(R"(
object "Root" &root {
  active: false, layer: 3
  position: [1, 2, 3], rotation: [0, 0, 1, 0], scale: [2, 2, 2]
  component Mover &mover { speed: 2.5 }
  object "Child" { euler: [0, 90, 0] }
}
)",
                             "root.tmpl");
  EXPECT_EQ(templ.source, "root.tmpl");
  EXPECT_EQ(templ.root.name, "Root");
  EXPECT_EQ(templ.root.anchor, "root");
  EXPECT_FALSE(templ.root.active);
  EXPECT_EQ(templ.root.layer, 3);
  EXPECT_EQ(templ.root.position, (Vector3{1, 2, 3}));
  EXPECT_EQ(templ.root.rotation, (Quaternion{0, 0, 1, 0}));
  EXPECT_EQ(templ.root.scale, (Vector3{2, 2, 2}));
  ASSERT_EQ(templ.root.components.size(), 1u);
  EXPECT_EQ(templ.root.components[0].type, "Mover");
  EXPECT_EQ(templ.root.components[0].fields.Find("speed")->AsNumber(), 2.5);
  ASSERT_EQ(templ.root.children.size(), 1u);
  EXPECT_TRUE(templ.root.children[0].active);
  // The child was written with euler angles but holds a quaternion, so the two are compared by the
  // angle between them, with room for rounding.
  EXPECT_NEAR(Quaternion::Angle(templ.root.children[0].rotation, Quaternion::FromEulerDegrees(0, 90, 0)), 0.0f, 1e-3f);
}

TEST(Template, WriteThenParseKeepsEverythingAndLeavesDefaultsOut) {
  // This text is already in the writer's own form, which lets the result be compared character by
  // character: one setting per line, quotes kept for a name with a space, and no line for a
  // setting left at its default.
  const char* text = R"(object Root &root {
  active: false
  layer: 3
  position: [1.5, 2.0, 3.0]
  component Mover &mover {
    speed: 2.5
    target: *child
    icon: asset "Assets/Content/UI/Icon.png"
  }
  object "Child Two" &child {}
}
)";
  auto templ = ParseTemplate(text, "a.tmpl");
  std::string written = WriteTemplate(templ);
  EXPECT_EQ(written, text);
  auto again = ParseTemplate(written, "b.tmpl");
  EXPECT_EQ(ToDocument(again).blocks, ToDocument(templ).blocks);
  EXPECT_EQ(WriteTemplate(ParseTemplate("object {}", "c.tmpl")), "object {}\n");
  EXPECT_EQ(ListAssetPaths(templ), std::vector<std::string>{"Assets/Content/UI/Icon.png"});
}

TEST(Template, StructureErrorsNameTheFileAndPlace) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Positions are line:column, counted from 1, and for a bad setting they point at the value: in
  // "object { layer: 32 }" the 32 starts at column 17. A bad list element is located itself, while
  // a wrong list length points at the opening bracket.
  const Case cases[] = {
      {"", "t.tmpl:1:1: expected a root object block, found none"},
      {"object {}\nobject {}", "t.tmpl:2:1: a template has one root object, found a second block"},
      {"scene {}", "t.tmpl:1:1: expected a root object block, found a scene block"},
      {"object {\n  colour: 1\n}", "t.tmpl:2:11: unknown object setting 'colour'"},
      {"object { layer: 32 }", "t.tmpl:1:17: layer: expected a layer from 0 to 31"},
      {"object { layer: \"5\" }", "t.tmpl:1:17: layer: expected an integer, found a text"},
      {"object { active: 1 }", "t.tmpl:1:18: active: expected a boolean, found an integer"},
      {"object { position: [1, 2] }", "t.tmpl:1:20: position: expected a list of 3 numbers, found 2"},
      {"object { scale: [1, \"2\", 3] }", "t.tmpl:1:21: scale: expected a number, found a text"},
      {"object { rotation: [0, 0, 0, 1], euler: [0, 0, 0] }", "t.tmpl:1:41: give either rotation or euler, not both"},
      {"object { component {} }", "t.tmpl:1:10: expected the component's type name after 'component'"},
      {"object { component Mover { object {} } }", "t.tmpl:1:28: a component block holds fields only, found a object block"},
      {"object { light Sun {} }", "t.tmpl:1:10: expected a component or object block, found a light block"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(ErrorMessage([&] { ParseTemplate(c.text, "t.tmpl"); }), StartsWith(c.message)) << c.text;
  }
}

}  // namespace
