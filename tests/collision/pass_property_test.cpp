// Property: for random scenes of circles and boxes, moving over several
// frames, the pairs the pass reports are exactly the pairs a test of every
// pair finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "collision/collision_fixture.h"

namespace {

using brio::Collider2D;
using Pairs = std::set<std::pair<std::string, std::string>>;

class PassProperty : public brio::test::CollisionTest {};

std::pair<std::string, std::string> Ordered(const std::string& a, const std::string& b) {
  return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

TEST_F(PassProperty, ReportedPairsEqualBruteForcePairs) {
  // A small area and small leaves: deep trees, many colliders over leaf edges.
  UseSettings("[-64, -64, 128, 128]", 4, 2);
  std::mt19937 random(99);
  std::uniform_real_distribution<float> spot(-60.0f, 60.0f);
  std::uniform_real_distribution<float> extent(0.3f, 6.0f);
  std::uniform_real_distribution<float> turn(0.0f, 360.0f);
  std::uniform_real_distribution<float> chance(0.0f, 1.0f);
  for (int scene = 0; scene < 6; ++scene) {
    std::vector<Collider2D*> all;
    for (int i = 0; i < 120; ++i) {
      const std::string name = "S" + std::to_string(scene) + "-" + std::to_string(i);
      const bool detect = chance(random) < 0.3f;
      Collider2D* collider = chance(random) < 0.5f
                                 ? static_cast<Collider2D*>(Circle(name, spot(random), spot(random), extent(random), detect))
                                 : Box(name, spot(random), spot(random), extent(random), extent(random), turn(random), detect);
      if (chance(random) < 0.2f) collider->transform().set_localScale({0.5f + chance(random), 1, 0.5f + chance(random)});
      all.push_back(collider);
    }
    for (int frame = 0; frame < 5; ++frame) {
      // Pairs heard through enter and stay.
      Pairs reported;
      for (const std::string& line : Frame()) {
        const auto first = line.find(' ');
        const auto second = line.find(' ', first + 1);
        const std::string what = line.substr(first + 1, second - first - 1);
        if (what != "exit") reported.insert(Ordered(line.substr(0, first), line.substr(second + 1)));
      }
      Pairs expected;
      for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
          if ((all[i]->detect || all[j]->detect) && all[i]->IsIntersect(*all[j])) {
            expected.insert(Ordered(all[i]->name(), all[j]->name()));
          }
        }
      }
      ASSERT_EQ(reported, expected) << "scene " << scene << " frame " << frame;
      // A tenth of them moves or turns before the next frame.
      for (Collider2D* collider : all) {
        if (chance(random) < 0.1f) collider->set_position({spot(random), 0, spot(random)});
        if (chance(random) < 0.05f) collider->set_euler({0, turn(random), 0});
      }
    }
    for (Collider2D* collider : all) brio::engine::DestroyNow(&collider->sceneObject());
  }
}

}  // namespace
