// The engine's 3D physics: fixed steps with bounded catch-up, trigger and
// collision callbacks, the layer matrix and the package's settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/application.h>
#include <brio/engine/physics/collider.h>
#include <brio/engine/physics/collision.h>
#include <brio/engine/physics/layer_matrix.h>
#include <brio/engine/physics/physics.h>
#include <brio/engine/physics/physics_listener.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>
#include <brio/testing/engine_fixture.h>
#include "support/error_message.h"
#include "support/temp_dir.h"

namespace {

using namespace brio::engine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using brio::test::ErrorMessage;

// Writes "<event> <other>" for every callback it hears.
struct Recorder : Behaviour, PhysicsListener {
  // Not owned. Must be set before the first callback, since Note writes through it unchecked.
  // Sharing one list keeps the order of events across objects.
  std::vector<std::string>* log = nullptr;
  // The records of enter, stay and exit in the order they came, so the first is the enter and the
  // last can be the exit.
  std::vector<Collision> collisions;
  // Optional, and run only on a trigger enter. The event is noted before it, so it is logged even
  // when this function destroys the recorder's own object.
  std::function<void(Collider&)> onEnter;
  // The receiver's name comes first, as in "Door trigger-enter Hero".
  void Note(const std::string& what, const Collider& other) { log->push_back(sceneObject().name() + " " + what + " " + other.sceneObject().name()); }
  void OnTriggerEnter(Collider& other) override {
    Note("trigger-enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerStay(Collider& other) override { Note("trigger-stay", other); }
  void OnTriggerExit(Collider& other) override { Note("trigger-exit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Note("enter", *c.collider);
    collisions.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override {
    Note("stay", *c.collider);
    collisions.push_back(c);
  }
  void OnCollisionExit(const Collision& c) override {
    Note("exit", *c.collider);
    collisions.push_back(c);
  }
};

class Physics3D : public brio::test::EngineFixture {
 protected:
  // One fixed step per frame of kStep.
  void SetUp() override { Physics::set_fixedTimeStep(kStep); }
  // The physics settings are static and would carry over into the next test, so they are put back
  // once the engine has been torn down.
  void TearDown() override {
    EngineFixture::TearDown();
    Physics::ResetSettings();
  }

  // Puts a collider and a recorder on the same object, so the recorder hears what that collider
  // meets. The position is set before the collider is attached, so it never stands at the origin
  // first. The collider is solid unless a trigger is asked for.
  template <class C>
  C* Make(const std::string& name, Vector3 position, bool trigger = false) {
    SceneObject* object = SceneObject::Create(name);
    object->transform().set_position(position);
    auto* collider = object->Attach<C>();
    collider->isTrigger = trigger;
    Recorder* recorder = object->Attach<Recorder>();
    recorder->log = &log;
    return collider;
  }
  // The events of one frame.
  std::vector<std::string> Frame() {
    // Drops earlier events, so a frame in which nothing happens gives an empty list.
    log.clear();
    Step();
    return log;
  }

  // All recorders from Make write here.
  std::vector<std::string> log;
};

TEST_F(Physics3D, FixedStepsCatchUpAtMostTheBoundAndDropTheRest) {
  Physics::set_maxStepsPerFrame(3);
  struct Case {
    float frame;
    float timeScale;
    int64_t stepsAfter;
  };
  // The counts are running totals, and time short of a step is kept for the next frame: 0.0625 +
  // 0.0625 = 0.125 makes the first step. Times are powers of two or sums of them, so no rounding
  // shifts a step. In the long frame 1.0 / 0.125 = 8 steps are due, and the 5 beyond the bound are
  // lost, not postponed.
  const Case cases[] = {
      {0.0625f, 1.0f, 0},  // half a step: none yet
      {0.0625f, 1.0f, 1},  // the other half
      {0.25f, 1.0f, 3},    // two at once
      {1.0f, 1.0f, 6},     // eight due, three run, the rest is dropped
      {0.0625f, 1.0f, 6},  // nothing was carried over
      {0.0625f, 1.0f, 7},
      {0.5f, 0.0f, 7},     // paused game time runs no step
      {0.125f, 2.0f, 9},   // double speed: two steps per real step
  };
  for (const Case& c : cases) {
    Time::set_timeScale(c.timeScale);
    Step(c.frame);
    EXPECT_EQ(Physics::stepCount(), c.stepsAfter) << "frame " << Time::frameCount();
  }
}

TEST_F(Physics3D, TriggerEntersStaysAndExitsExactlyOnceEach) {
  // The collider made first is told first, which fixes the order of names in the lists below.
  auto* door = Make<SphereCollider>("Door", {0, 0, 0}, true);
  auto* hero = Make<SphereCollider>("Hero", {5, 0, 0});
  EXPECT_THAT(Frame(), ElementsAre());
  hero->transform().set_position({0.8f, 0, 0});  // radii 0.5 + 0.5: overlapping
  EXPECT_THAT(Frame(), ElementsAre("Door trigger-enter Hero", "Hero trigger-enter Door"));
  EXPECT_THAT(Frame(), ElementsAre("Door trigger-stay Hero", "Hero trigger-stay Door"));
  // The centres are now 1.2 apart, more than the 1.0 of both radii.
  hero->transform().set_position({1.2f, 0, 0});
  EXPECT_THAT(Frame(), ElementsAre("Door trigger-exit Hero", "Hero trigger-exit Door"));
  EXPECT_THAT(Frame(), ElementsAre());
  (void)door;
}

TEST_F(Physics3D, CollisionRecordCarriesTheOtherContactsAndRelativeVelocity) {
  auto* wall = Make<BoxCollider>("Wall", {0, 0, 0});
  auto* ball = Make<SphereCollider>("Ball", {-3, 0, 0});
  // Speed is worked out from the change of position between steps, so one step has to see the ball
  // at -3 first.
  Step();
  ball->transform().set_position({-0.8f, 0, 0});  // moved 2.2 in one step of 0.125 s
  EXPECT_THAT(Frame(), ElementsAre("Wall enter Ball", "Ball enter Wall"));
  struct Side {
    Collider* receiver;
    const char* other;
    float velocityX;
    float normalX;
  };
  // The velocity is the receiver's minus the other's: 2.2 / 0.125 = 17.6 for the ball, and the
  // same with the sign turned for the resting wall. The half box and the radius touch at 0.5 + 0.5
  // = 1.0, so a distance of 0.8 gives a separation of -0.2.
  for (const Side& side : {Side{ball, "Wall", 2.2f / kStep, -1.0f}, Side{wall, "Ball", -2.2f / kStep, 1.0f}}) {
    const Collision& record = side.receiver->sceneObject().Find<Recorder>()->collisions.at(0);
    EXPECT_EQ(record.collider->sceneObject().name(), side.other);
    EXPECT_NEAR(record.relativeVelocity.x, side.velocityX, 1e-3f);
    ASSERT_FALSE(record.contacts.empty());
    EXPECT_NEAR(record.contacts[0].normal.x, side.normalX, 1e-3f);  // from the other towards the receiver
    EXPECT_NEAR(record.contacts[0].separation, -0.2f, 1e-3f);
  }
  EXPECT_THAT(Frame(), ElementsAre("Wall stay Ball", "Ball stay Wall"));
  ball->transform().set_position({-3, 0, 0});
  EXPECT_THAT(Frame(), ElementsAre("Wall exit Ball", "Ball exit Wall"));
  // An exit still names the other collider, but nothing touches any more, so it has no contacts.
  EXPECT_TRUE(ball->sceneObject().Find<Recorder>()->collisions.back().contacts.empty());
}

TEST_F(Physics3D, ShapesScaleWithTheirObject) {
  struct Case {
    const char* what;
    Vector3 scale;
    float x;  // where a unit sphere of radius 0.5 stands
    bool meets;
  };
  // The box reaches half its scaled size. At scale 1 the two meet up to 0.5 + 0.5 = 1.0, so 1.1
  // misses; at scale 2 on x up to 1.0 + 0.5 = 1.5, so 1.4 meets. Scaling z must not widen x.
  const Case cases[] = {
      {"box of size 1", {1, 1, 1}, 1.1f, false},
      {"box scaled 2 on x", {2, 1, 1}, 1.4f, true},
      {"box scaled 2 on z only", {1, 1, 2}, 1.1f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* box = Make<BoxCollider>("Box", {0, 0, 0});
    box->transform().set_localScale(c.scale);
    auto* probe = Make<SphereCollider>("Probe", {c.x, 0, 0});
    std::vector<std::string> events = Frame();
    EXPECT_EQ(!events.empty(), c.meets);
    DestroyNow(&box->sceneObject());
    DestroyNow(&probe->sceneObject());
    // Both objects are gone before this step, so the old pair is cleared away and the next case
    // starts with none.
    Step();
  }
}

TEST_F(Physics3D, CapsuleMeetsWithItsCapsAndNotBeyond) {
  Make<CapsuleCollider>("Pillar", {0, 0, 0});  // radius 0.5, height 2: y from -1 to 1
  // The cap's top is at y = 1 and the sphere's lowest point at 1.4 - 0.5 = 0.9, an overlap of 0.1.
  // At 1.6 a gap of 0.1 opens.
  auto* above = Make<SphereCollider>("Above", {0, 1.4f, 0});
  EXPECT_THAT(Frame(), ElementsAre("Pillar enter Above", "Above enter Pillar"));
  above->transform().set_position({0, 1.6f, 0});
  EXPECT_THAT(Frame(), ElementsAre("Pillar exit Above", "Above exit Pillar"));
}

TEST_F(Physics3D, LayerMatrixDecidesWhichPairsMeet) {
  auto* a = Make<SphereCollider>("A", {0, 0, 0}, true);
  auto* b = Make<SphereCollider>("B", {0.5f, 0, 0});
  a->sceneObject().set_layer(3);
  b->sceneObject().set_layer(7);
  LayerCollisionMatrix::IgnoreCollision(7, 3);
  EXPECT_TRUE(LayerCollisionMatrix::IgnoresCollision(3, 7));  // symmetric
  // A set bit means the layers meet, and a layer starts out meeting all others, so only bit 7 is
  // missing.
  EXPECT_EQ(LayerCollisionMatrix::CollisionMask(3), ~(1u << 7));
  EXPECT_THAT(Frame(), ElementsAre());
  // Passing false lets the layers meet again. The spheres have overlapped all along, yet the pair
  // counts as new and begins with an enter.
  LayerCollisionMatrix::IgnoreCollision(3, 7, false);
  EXPECT_THAT(Frame(), ElementsAre("A trigger-enter B", "B trigger-enter A"));
  b->sceneObject().set_layer(8);
  // The rule applies to pairs already touching too: they end with an exit although neither sphere
  // moved.
  LayerCollisionMatrix::IgnoreCollision(3, 8);
  EXPECT_THAT(Frame(), ElementsAre("A trigger-exit B", "B trigger-exit A"));
  // Layers are numbered 0 to 31, one for each bit of the mask, so 32 is the first refused.
  EXPECT_THAT(ErrorMessage([] { LayerCollisionMatrix::IgnoreCollision(0, 32); }), HasSubstr("outside 0..31"));
}

TEST_F(Physics3D, ListenerDestroyingEitherColliderMidReportIsSafe) {
  for (bool destroyOther : {true, false}) {
    SCOPED_TRACE(destroyOther ? "destroys the other" : "destroys its own");
    auto* a = Make<SphereCollider>("A", {0, 0, 0}, true);
    auto* b = Make<SphereCollider>("B", {0.5f, 0, 0});
    Recorder* listener = a->sceneObject().Find<Recorder>();
    // Runs inside A's enter callback, while the same meeting has yet to be reported to B.
    listener->onEnter = [&](Collider& other) { DestroyNow(destroyOther ? &other.sceneObject() : &a->sceneObject()); };
    EXPECT_THAT(Frame(), ElementsAre("A trigger-enter B"));  // B, or A's object, is gone before B hears it
    EXPECT_THAT(Frame(), ElementsAre());                     // no exit about or to a destroyed collider
    Engine::Reset();
    // Set again after the reset, so that the second round also runs one step per frame.
    Physics::set_fixedTimeStep(kStep);
    (void)b;
  }
}

// Being disabled counts as leaving, but the disabled side hears nothing of it. Enabling it in the
// same place starts a new pair, with an enter to both.
TEST_F(Physics3D, DisabledColliderEndsItsPairsWithAnExitToThePartnerOnly) {
  auto* a = Make<SphereCollider>("A", {0, 0, 0}, true);
  auto* b = Make<SphereCollider>("B", {0.5f, 0, 0});
  Frame();
  b->set_enabled(false);
  EXPECT_THAT(Frame(), ElementsAre("A trigger-exit B"));
  b->set_enabled(true);
  EXPECT_THAT(Frame(), ElementsAre("A trigger-enter B", "B trigger-enter A"));
  (void)a;
}

// The same fixture under another name, so the settings tests form their own suite.
class PhysicsSettings : public Physics3D {};

TEST_F(PhysicsSettings, PackageSettingsSetTheStepAndReplaceTheMatrix) {
  // A rule the file does not mention, set beforehand to see whether loading removes it.
  LayerCollisionMatrix::IgnoreCollision(1, 2);
  brio::test::TempDir folder;
  brio::test::WriteFile(folder.path() / "Settings/Physics.settings",
                        "physics {\n  fixedTimeStep: 0.05\n  maxStepsPerFrame: 4\n  ignore: [[0, 9], [9, 9]]\n}\n");
  // The resources path is shared by the whole process and the folder goes away with this test, so
  // the old path is put back straight after loading.
  const std::string before = Application::resourcesPath();
  Application::set_resourcesPath(folder.path().string());
  EXPECT_TRUE(Physics::LoadSettings());
  Application::set_resourcesPath(before);
  EXPECT_FLOAT_EQ(Physics::fixedTimeStep(), 0.05f);
  EXPECT_EQ(Physics::maxStepsPerFrame(), 4);
  // The file lists the pair as 0, 9; asking the other way round must give the same answer. The
  // next pair sets a layer against itself.
  EXPECT_TRUE(LayerCollisionMatrix::IgnoresCollision(9, 0));
  EXPECT_TRUE(LayerCollisionMatrix::IgnoresCollision(9, 9));
  EXPECT_FALSE(LayerCollisionMatrix::IgnoresCollision(1, 2));  // replaced, not merged
}

TEST_F(PhysicsSettings, BadSettingsAreRefusedWithTheirPlaceAndChangeNothing) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The place is the given name, the line and the column: in the first text the 0 is the 26th
  // character. The second text has a valid step before its bad layer, so it shows that nothing is
  // applied until the whole text has been accepted.
  const Case cases[] = {
      {"physics { fixedTimeStep: 0 }", "s:1:26: fixedTimeStep: expected a positive number"},
      {"physics { fixedTimeStep: 0.5, ignore: [[0, 32]] }", "ignore: expected a layer from 0 to 31"},
      {"physics { ignore: [[1, 2, 3]] }", "expected a pair of layers"},
      {"physics { maxStepsPerFrame: 0 }", "maxStepsPerFrame: expected a whole number"},
      {"physics { gravity: 9.8 }", "unknown physics setting \"gravity\""},
      {"other {}", "expected one block \"physics"},
      {"physics { fixedTimeStep: ", "s:1:"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(brio::test::ErrorMessage([&] { Physics::ApplySettings(c.text, "s"); }), HasSubstr(c.message)) << c.text;
    EXPECT_FLOAT_EQ(Physics::fixedTimeStep(), kStep) << c.text;
    // With the step above, this shows that neither kind of setting was touched by the refused
    // text.
    EXPECT_FALSE(LayerCollisionMatrix::IgnoresCollision(0, 31)) << c.text;
  }
  EXPECT_FALSE(Physics::LoadSettings());  // the fixture's resources folder has none
}

}  // namespace
