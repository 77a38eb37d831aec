// The collision pass frame by frame: enter, stay and exit, who hears what,
// layers, disabling, and listeners that destroy colliders mid-report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/collision/sys_collider_2d.h>
#include <brio/engine/scene_object.h>
#include "collision/collision_fixture.h"
#include <brio/testing/log_capture.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using brio::Collider2D;
using brio::engine::DestroyNow;
using brio::engine::Vector3;

class CollisionPass : public brio::test::CollisionTest {};

TEST_F(CollisionPass, OverlapEntersStaysAndExitsExactlyOnceEach) {
  auto* hunter = Circle("Hunter", 0, 0, 1);
  auto* prey = Circle("Prey", 5, 0, 1, /*detect=*/false);
  EXPECT_THAT(Frame(), IsEmpty());
  prey->set_position({1.5f, 0, 0});
  EXPECT_THAT(Frame(), ElementsAre("Hunter enter Prey", "Prey enter Hunter"));
  EXPECT_THAT(Frame(), ElementsAre("Hunter stay Prey", "Prey stay Hunter"));
  EXPECT_THAT(Frame(), ElementsAre("Hunter stay Prey", "Prey stay Hunter"));
  prey->set_position({2.0f, 0, 0});  // touching is not overlapping
  EXPECT_THAT(Frame(), ElementsAre("Hunter exit Prey", "Prey exit Hunter"));
  EXPECT_THAT(Frame(), IsEmpty());
  (void)hunter;
}

// The centres are 1 apart with radii of 1, so the circles overlap in every case and only the
// detect flags and the mask decide the result. One successful search is enough for both sides to
// hear.
TEST_F(CollisionPass, WhoSearchesDecidesWhoHears) {
  struct Case {
    const char* what;
    bool detectA;
    bool detectB;
    int32_t maskA;
    std::vector<std::string> heard;
  };
  const std::vector<Case> cases = {
      {"both detect: each pair listed once", true, true, 1, {"A enter B", "B enter A"}},
      {"one detects", false, true, 1, {"A enter B", "B enter A"}},
      {"neither detects", false, false, 1, {}},
      {"a detector with an empty mask", true, false, 0, {}},
  };
  for (const Case& c : cases) {
    auto* a = Circle("A", 0, 0, 1, c.detectA);
    a->layerMask = c.maskA;
    auto* b = Circle("B", 1, 0, 1, c.detectB);
    EXPECT_EQ(Frame(), c.heard) << c.what;
    // When both detect, each search finds the same pair, so a list without a duplicate check would
    // hold the partner twice.
    EXPECT_LE(a->currentColliders.Count(), 1) << c.what;
    EXPECT_LE(b->currentColliders.Count(), 1) << c.what;
    // Both go before the next case, which uses the same names and must start with no overlaps
    // carried over.
    DestroyNow(&a->sceneObject());
    DestroyNow(&b->sceneObject());
  }
}

TEST_F(CollisionPass, OverlapListsGiveTheirArraysBackOnceNothingOverlaps) {
  // A detector passing a row of others, one at a time: its lists hold arrays
  // only while it overlaps someone, so memory follows the overlaps of the
  // moment, not every collider it ever met.
  auto* walker = Circle("Walker", 0, 0, 1);
  std::vector<Collider2D*> row;
  // The row stands at x = 10, 20 and 30. These colliders do not detect, so every report starts
  // from the walker's search.
  for (int i = 0; i < 3; ++i) row.push_back(Circle("R" + std::to_string(i), 10.0f * (i + 1), 0, 1, false));
  for (int i = 0; i < 3; ++i) {
    // Stops 1.5 short of the collider, at 8.5 for the first, which is within the radius sum of 2.
    walker->set_position({10.0f * (i + 1) - 1.5f, 0, 0});
    EXPECT_THAT(Frame(), ElementsAre("Walker enter R" + std::to_string(i), "R" + std::to_string(i) + " enter Walker"));
    EXPECT_FALSE(walker->currentColliders.buffer().empty());
    // Moves to 15 for the first, 5 away from both it and the next one at 20, so nothing overlaps.
    walker->set_position({10.0f * (i + 1) + 5.0f, 0, 0});
    EXPECT_THAT(Frame(), ElementsAre("Walker exit R" + std::to_string(i), "R" + std::to_string(i) + " exit Walker"));
    // The arrays are checked after this further quiet frame, not right after the exit, which is
    // reported by comparing with the frame before.
    EXPECT_THAT(Frame(), IsEmpty());
    for (const Collider2D* collider : {static_cast<Collider2D*>(walker), row[static_cast<size_t>(i)]}) {
      // Looks at the buffer and not the count, since a list with no elements could still hold on
      // to its array.
      EXPECT_TRUE(collider->lastColliders.buffer().empty()) << collider->name();
      EXPECT_TRUE(collider->currentColliders.buffer().empty()) << collider->name();
    }
  }
}

// The circle sits on layer 0 and its mask of 1 covers that layer, so its own search could meet it.
TEST_F(CollisionPass, DetectorNeverFindsItself) {
  auto* alone = Circle("Alone", 0, 0, 1);
  EXPECT_THAT(Frame(), IsEmpty());
  EXPECT_EQ(alone->currentColliders.Count(), 0);
}

// The exit goes one way: A is told that B left, but B gets no line of its own. Enabling B again
// counts as a new overlap, so both hear an enter and not a stay.
TEST_F(CollisionPass, DisabledColliderGivesItsPartnersAnExitAndHearsNothing) {
  Circle("A", 0, 0, 1);
  auto* b = Circle("B", 1, 0, 1);
  Frame();
  b->set_enabled(false);
  EXPECT_THAT(Frame(), ElementsAre("A exit B"));
  EXPECT_THAT(Frame(), IsEmpty());
  b->set_enabled(true);
  EXPECT_THAT(Frame(), ElementsAre("A enter B", "B enter A"));
}

// Mover is 1 away from Finds3 and about 1.12 from Finds5, so it overlaps both throughout and only
// the layer masks choose who finds it. The two finders stay on layer 0, which neither mask covers,
// so they never report each other.
TEST_F(CollisionPass, LayerChangeMovesTheColliderToTheNewLayersTree) {
  auto* finds3 = Circle("Finds3", 0, 0, 1);
  finds3->layerMask = 1 << 3;
  auto* finds5 = Circle("Finds5", 0, 0.5f, 1);
  finds5->layerMask = 1 << 5;
  auto* mover = Circle("Mover", 1, 0, 1, /*detect=*/false);
  mover->sceneObject().set_layer(3);
  // Registered in layer 0's tree when created; the pass moves it before it searches.
  EXPECT_THAT(Frame(), UnorderedElementsAre("Finds3 enter Mover", "Mover enter Finds3"));
  mover->sceneObject().set_layer(5);
  // A single pass gives the exits for the old layer's finder and the enters for the new one, with
  // no frame in between.
  EXPECT_THAT(Frame(), UnorderedElementsAre("Finds3 exit Mover", "Mover exit Finds3", "Finds5 enter Mover",
                                            "Mover enter Finds5"));
  EXPECT_EQ(mover->quadTree->layer(), 5);
  EXPECT_TRUE(Service().quadTrees[5] != nullptr);
}

// The four centres are at most 0.3 apart with radii of 1, so each collider overlaps the other
// three and many reports are still due when the listener destroys one.
TEST_F(CollisionPass, ListenerDestroyingAColliderMidReportSkipsNoOtherReport) {
  struct Case {
    const char* what;
    bool destroysItself;
  };
  for (const Case& c : {Case{"destroys the other", false}, Case{"destroys itself", true}}) {
    SCOPED_TRACE(c.what);
    // Registration order: Early, Killer, Victim, Late; all overlap.
    Circle("Early", 0, 0, 1);
    auto* killer = Circle("Killer", 0.1f, 0, 1);
    auto* victim = Circle("Victim", 0.2f, 0, 1);
    Circle("Late", 0.3f, 0, 1);
    // Runs after the listener added by Circle(), so "Killer enter Early" is already in the log
    // when the object is destroyed. That line marks the moment for the checks below.
    killer->onTriggerEnter.Add([&, victim](Collider2D& other) {
      if (other.name() == "Early") DestroyNow(c.destroysItself ? &killer->sceneObject() : &victim->sceneObject());
    });
    std::vector<std::string> heard = Frame();
    const std::string gone = c.destroysItself ? "Killer" : "Victim";
    // Nothing from or about the destroyed collider after its end...
    auto from = std::find(heard.begin(), heard.end(), "Killer enter Early");
    ASSERT_NE(from, heard.end());
    // Starts one past the marker, because the marker itself names Killer, which is the destroyed
    // collider in the second case.
    for (auto it = from + 1; it != heard.end(); ++it) EXPECT_EQ(it->find(gone), std::string::npos) << *it;
    // ...and Late still hears about every survivor.
    for (const char* survivor : {"Early", "Killer", "Victim"}) {
      if (gone == survivor) continue;
      EXPECT_NE(std::find(heard.begin(), heard.end(), std::string("Late enter ") + survivor), heard.end()) << survivor;
    }
    // The next frame must not mention the destroyed collider either, so the survivors get no late
    // exit for it, unlike for a disabled one.
    EXPECT_THAT(Frame(), ::testing::Each(::testing::Not(::testing::HasSubstr(gone))));
    // Clears the scene so that the next case registers its four colliders afresh. The listener
    // also holds references to this iteration's locals and must not outlive them.
    brio::engine::Engine::Reset();
  }
}

TEST_F(CollisionPass, ServiceTakesItsSettingsFromItsTemplate) {
  // Comes before the first collider, since the service reads its template once, when it is
  // created.
  UseSettings("[0, 0, 100, 100]", 3, 10);
  auto* inside = Circle("Inside", 50, 50, 1);
  // Capturing starts before Outside is made, because its x of -50 lies outside the 0 to 100 area
  // and the message comes from registering it.
  brio::test::LogCapture logs;
  auto* outside = Circle("Outside", -50, 50, 1);
  EXPECT_EQ(Service().quad, (brio::engine::Rect{0, 0, 100, 100}));
  EXPECT_EQ(Service().maxSize, 3);
  EXPECT_FLOAT_EQ(Service().threshold, 10.0f);
  EXPECT_EQ(Service().sceneObject().name(), "SysCollider2D");
  EXPECT_TRUE(logs.Contains("Out of area: Outside"));
  EXPECT_EQ(outside->quadTree, nullptr);
  // Registered all the same: moving into the area puts it in the tree.
  outside->set_position({51, 0, 50});
  // Outside is now 1 away from Inside at (50, 50), so the enters show that this pass both placed
  // it in the tree and searched it.
  EXPECT_THAT(Frame(), UnorderedElementsAre("Inside enter Outside", "Outside enter Inside"));
  EXPECT_NE(outside->quadTree, nullptr);
  (void)inside;
}

}  // namespace
