/*
 * Checks how object hierarchies are built from templates, cloned, and captured back into
 * templates. The component types are registered for reflection by namespace-level constants, and
 * template text refers to them and their fields by the registered names. Text goes through
 * ParseTemplate to Spawn; Clone copies a live hierarchy, and Capture with WriteTemplate turns one
 * back into text. Most checks concern links between objects and the moment at which creation hooks
 * run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/error.h>
#include <brio/engine/spawn.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene.h>
#include <brio/engine/scene_director.h>
#include "support/error_message.h"
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>

namespace {

using ::testing::StartsWith;
using brio::test::ErrorMessage;

using namespace brio::engine;

// A plain struct, reflected so that it can be nested in Mover's fields but refused when a template
// names it as a component. Its defaults show through wherever a template leaves a member out.
struct Limits {
  int32_t low = 0;
  int32_t high = 10;
};

// Creation hooks record what they saw, to show that fields and links are in
// place by then.
class Follower : public Behaviour {
 public:
  // Typed as the base class, so a Mover can be linked here; Mover's partner, by contrast, takes
  // only a Follower.
  Weak<Behaviour> leader;
  Weak<SceneObject> home;
  int created = 0;
  bool leaderAtCreate = false;

 protected:
  void OnCreate() override {
    ++created;
    leaderAtCreate = static_cast<bool>(leader);
  }
};

// A component with a field of every serialised kind.
class Mover : public Behaviour {
 public:
  float speed = 1.0f;
  std::string label = "none";
  std::vector<std::string> tags;
  Vector3 offset = Vector3::zero();
  Color tint = Color::white();
  Limits limits;
  std::vector<Limits> steps;
  Weak<SceneObject> target;
  Weak<Follower> partner;
  AssetRef icon;
  bool flag = false;

  // This and the next two members are not reflected, so copies do not carry them over: a clone's
  // created reads 1 after its own OnCreate, not 2.
  float speedAtCreate = -1;
  bool partnerAtCreate = false;
  int created = 0;

 protected:
  void OnCreate() override {
    ++created;
    // A snapshot, since reading speed later could not tell when it was set. A value of 1 would
    // mean that the hook ran before the template's fields were applied.
    speedAtCreate = speed;
    partnerAtCreate = static_cast<bool>(partner);
  }
};

// Has no fields or hooks; it serves to check that the type named in a template is the one
// attached.
class Plain : public Component {};

// These constants are initialised from here downwards, so Limits is registered before Mover, which
// has fields of that type.
const auto reflectLimits = Reflect<Limits>("Limits").Field("low", &Limits::low).Field("high", &Limits::high);
// The strings are the names that template text uses, so changing one breaks kRig and the expected
// messages even if the member keeps its name.
const auto reflectMover = Reflect<Mover>("Mover")
                              .Base<Behaviour>()
                              .Field("speed", &Mover::speed)
                              .Field("label", &Mover::label)
                              .Field("tags", &Mover::tags)
                              .Field("offset", &Mover::offset)
                              .Field("tint", &Mover::tint)
                              .Field("limits", &Mover::limits)
                              .Field("steps", &Mover::steps)
                              .Field("target", &Mover::target)
                              .Field("partner", &Mover::partner)
                              .Field("icon", &Mover::icon)
                              .Field("flag", &Mover::flag);
const auto reflectFollower =
    Reflect<Follower>("Follower").Base<Behaviour>().Field("leader", &Follower::leader).Field("home", &Follower::home);
const auto reflectPlain = Reflect<Plain>("Plain").Base<Component>();

// The links run both ways: lead refers to arm and follower, which come later in the text, and
// follower refers back to lead and rig. Arm is inactive and idle is disabled so that the tests can
// tell a component that is built from one that has been created and is live.
const char* const kRig = R"(
object "Rig" &rig {
  layer: 2
  component Mover &lead {
    speed: 4
    label: "lead"
    tags: ["a", "b"]
    offset: [1, 2, 3]
    tint: [1, 0, 0, 0.5]
    limits: { high: 99 }
    steps: [{ low: 1 }, { low: 2, high: 3 }]
    target: *arm
    partner: *follower
    icon: asset "Assets/Content/UI/Icon.png"
  }
  object "Arm" &arm {
    position: [0, 1, 0]
    active: false
    component Follower &follower { leader: *lead, home: *rig }
    component Follower &idle { enabled: false }
  }
  object "Leg" { component Plain {} }
}
)";

class InstantiateTest : public brio::test::EngineFixture {
 protected:
  // Counts roots so that a partly built instance left in the active scene by a failed Spawn would
  // show.
  static size_t Roots() { return SceneDirector::activeScene().rootCount(); }
};

TEST_F(InstantiateTest, BuildsTheHierarchyWithFieldsAndLinksBeforeHooksRun) {
  SceneObject* rig = Spawn(ParseTemplate(kRig, "rig.tmpl"));
  ASSERT_NE(rig, nullptr);
  EXPECT_EQ(rig->name(), "Rig");
  EXPECT_EQ(rig->layer(), 2);
  EXPECT_TRUE(rig->activeInTree());
  ASSERT_EQ(rig->childCount(), 2u);
  // Children keep the order of the text, so Arm is child 0 and Leg is child 1.
  SceneObject* arm = rig->child(0);
  EXPECT_EQ(arm->name(), "Arm");
  EXPECT_FALSE(arm->ownActive());
  EXPECT_EQ(arm->transform().localPosition(), (Vector3{0, 1, 0}));
  EXPECT_NE(rig->child(1)->Find<Plain>(), nullptr);

  auto* lead = rig->Find<Mover>();
  ASSERT_NE(lead, nullptr);
  EXPECT_EQ(lead->speed, 4.0f);
  EXPECT_EQ(lead->label, "lead");
  EXPECT_EQ(lead->tags, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(lead->offset, (Vector3{1, 2, 3}));
  EXPECT_EQ(lead->tint, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(lead->limits.low, 0);  // absent member keeps its default
  EXPECT_EQ(lead->limits.high, 99);
  ASSERT_EQ(lead->steps.size(), 2u);
  // The first step sets only low, so high keeps the 10 from Limits; list elements start from the
  // defaults just as a single struct does.
  EXPECT_EQ(lead->steps[0].high, 10);
  EXPECT_EQ(lead->steps[1].high, 3);
  EXPECT_EQ(lead->target.get(), arm);
  EXPECT_EQ(lead->icon.path, "Assets/Content/UI/Icon.png");
  auto* follower = arm->Find<Follower>();
  ASSERT_NE(follower, nullptr);
  EXPECT_EQ(lead->partner.get(), follower);
  EXPECT_EQ(follower->leader.get(), lead);
  EXPECT_EQ(follower->home.get(), rig);

  EXPECT_EQ(lead->created, 1);
  EXPECT_EQ(lead->speedAtCreate, 4.0f);
  EXPECT_TRUE(lead->partnerAtCreate);
  EXPECT_EQ(follower->created, 0);  // its object is inactive: created when it first activates
  auto followers = arm->FindAll<Follower>();
  ASSERT_EQ(followers.size(), 2u);
  // Components also keep the order of the text: follower first, then idle with enabled set to
  // false.
  EXPECT_TRUE(followers[0]->enabled());
  EXPECT_FALSE(followers[1]->enabled());
  // Activating the object runs OnCreate at once, without a Step. The disabled component does not
  // go live even though its object is now active.
  arm->set_ownActive(true);
  EXPECT_EQ(follower->created, 1);
  EXPECT_TRUE(follower->isLive());
  EXPECT_FALSE(followers[1]->isLive());
  EXPECT_TRUE(follower->leaderAtCreate);
}

TEST_F(InstantiateTest, AnInstanceUnderAParentAndAnInactiveRoot) {
  SceneObject* holder = SceneObject::Create("Holder");
  SceneObject* rig = Spawn(ParseTemplate("object \"Off\" { active: false, component Mover {} }", "off.tmpl"),
                                 holder);
  EXPECT_EQ(rig->parent(), holder);
  EXPECT_FALSE(rig->ownActive());
  // The holder is active, but the instance's own flag is enough to hold creation back until it is
  // switched on.
  EXPECT_EQ(rig->Find<Mover>()->created, 0);
  rig->set_ownActive(true);
  EXPECT_EQ(rig->Find<Mover>()->created, 1);
}

TEST_F(InstantiateTest, FailuresNameThePlaceAndLeaveNothingBehind) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Columns count from one and point at the component keyword or the offending value. In the first
  // case nine characters precede component, so it is reported at column 10. In the steps case the
  // value 1.5 is at column 43, and the path steps[0].low leads through the list and the struct to
  // the member.
  const Case cases[] = {
      {"object { component Nowhere {} }", "bad.tmpl:1:10: unknown component type 'Nowhere'"},
      {"object { component Limits {} }", "bad.tmpl:1:10: 'Limits' is not a component type"},
      {"object { component Component {} }", "bad.tmpl:1:10: the component type 'Component' cannot be created"},
      {"object { component Mover { speed: \"fast\" } }", "bad.tmpl:1:35: speed: expected a number, found a text"},
      {"object { component Mover { steps: [{ low: 1.5 }] } }",
       "bad.tmpl:1:43: steps[0].low: expected an integer, found a number"},
      {"object &o { component Mover { partner: *o } }",
       "bad.tmpl:1:40: partner: the reference *o is a SceneObject, not a Follower"},
      {"object { component Mover &m { target: *m } }",
       "bad.tmpl:1:39: target: the reference *m is a Mover, not a SceneObject"},
      {"object { component Mover { icon: \"x\", tint: [1, 2] } }", "bad.tmpl:1:45: tint: expected a list of 4 numbers"},
      {"object { component Mover { enabled: 0 } }", "bad.tmpl:1:37: enabled: expected a boolean, found an integer"},
      {"object { object { object { component Mover { flag: 1 } } } }",
       "bad.tmpl:1:52: flag: expected a boolean, found an integer"},
  };
  for (const Case& c : cases) {
    size_t before = Roots();
    EXPECT_THAT(ErrorMessage([&] { Spawn(ParseTemplate(c.text, "bad.tmpl")); }), StartsWith(c.message)) << c.text;
    // An unchanged count means that a failed Spawn leaves no root behind, even when the fault lies
    // in an object two levels below the root, as in the last case.
    EXPECT_EQ(Roots(), before) << c.text;
  }
}

TEST_F(InstantiateTest, SettingsWithoutAFieldAreWarnedAboutAndSkipped) {
  brio::test::LogCapture log;
  SceneObject* made = Spawn(ParseTemplate("object {\n component Mover { sped: 3, speed: 2 } }", "typo.tmpl"));
  EXPECT_EQ(made->Find<Mover>()->speed, 2.0f);
  // Column 26 is where the value 3 stands; the name sped begins at column 20. The speed setting
  // after it is still applied.
  EXPECT_TRUE(log.Contains("typo.tmpl:2:26: Mover has no serialised field sped (did you mean speed?); it is ignored"));
}

TEST_F(InstantiateTest, CloneRemapsLinksInsideAndKeepsLinksOutside) {
  SceneObject* outsider = SceneObject::Create("Outsider");
  auto* outside = outsider->Attach<Mover>();
  SceneObject* rig = Spawn(ParseTemplate(kRig, "rig.tmpl"));
  auto* lead = rig->Find<Mover>();
  auto* follower = rig->child(0)->Find<Follower>();
  follower->leader = outside;  // now points out of the hierarchy
  lead->speed = 7;             // live state, not the template's

  SceneObject* copy = Clone(*rig);
  ASSERT_NE(copy, rig);
  EXPECT_EQ(copy->name(), "Rig");
  auto* copyLead = copy->Find<Mover>();
  SceneObject* copyArm = copy->child(0);
  auto* copyFollower = copyArm->Find<Follower>();
  ASSERT_NE(copyLead, nullptr);
  ASSERT_NE(copyFollower, nullptr);
  EXPECT_EQ(copyLead->speed, 7.0f);
  EXPECT_EQ(copyLead->steps.size(), 2u);
  EXPECT_EQ(copyLead->target.get(), copyArm);        // inside: remapped
  EXPECT_EQ(copyLead->partner.get(), copyFollower);  // inside: remapped
  EXPECT_EQ(copyFollower->home.get(), copy);         // the root: remapped
  EXPECT_EQ(copyFollower->leader.get(), outside);    // outside: kept
  EXPECT_FALSE(copyArm->ownActive());
  EXPECT_FALSE(copyArm->FindAll<Follower>().at(1)->enabled());  // disabled stays disabled
  EXPECT_EQ(lead->target.get(), rig->child(0));      // the original is untouched
  EXPECT_EQ(lead->partner.get(), follower);
  EXPECT_EQ(copyLead->created, 1);
  // The original got its 7 after its own creation hook had run, so seeing 7 here shows that the
  // clone's fields are filled from live state before OnCreate.
  EXPECT_EQ(copyLead->speedAtCreate, 7.0f);

  // A clone of a subtree: the arm's link to the root now points outside.
  SceneObject* armCopy = Clone(*copyArm);
  EXPECT_EQ(armCopy->Find<Follower>()->home.get(), copy);

  // A link whose target died reads absent in the copy.
  DestroyNow(outsider);
  EXPECT_FALSE(Clone(*rig)->child(0)->Find<Follower>()->leader);

  // Captured links to the outside cannot be written to a file; inside ones can.
  follower->leader = outside = SceneObject::Create("Other")->Attach<Mover>();
  EXPECT_THROW(WriteTemplate(Capture(*rig)), brio::Error);
  follower->leader = lead;
  // A round trip from live objects to a template, to text and back to a template, which a second
  // Spawn then builds.
  Template captured = ParseTemplate(WriteTemplate(Capture(*rig)), "captured.tmpl");
  SceneObject* fromFile = Spawn(captured);
  // The link must lead to the new instance's own Mover, not to the one it was captured from.
  EXPECT_EQ(fromFile->child(0)->Find<Follower>()->leader.get(), fromFile->Find<Mover>());
}

TEST_F(InstantiateTest, ComponentsOfUnregisteredTypesCannotBeCopied) {
  // Local to this test and not passed to Reflect. Attaching it works, but a copy has no registered
  // name or field list to go by.
  class Unlisted : public Component {};
  SceneObject* object = SceneObject::Create("Odd");
  object->Attach<Unlisted>();
  // Both throw instead of quietly leaving the component out of the copy.
  EXPECT_THROW(Capture(*object), brio::Error);
  EXPECT_THROW(Clone(*object), brio::Error);
}

}  // namespace
