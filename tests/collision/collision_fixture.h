#pragma once
// CollisionTest: the 2D collision service cloned from its built-in template
// (written into a fresh resources folder with the settings a test picks),
// colliders made in one line, and a log of what their listeners heard.
#include <string>
#include <vector>

#include <brio/collision/collider_circle.h>
#include <brio/collision/collider_obb.h>
#include <brio/collision/sys_collider_2d.h>
#include <brio/testing/engine_fixture.h>
#include "support/temp_dir.h"

namespace brio::test {

class CollisionTest : public EngineFixture {
 protected:
  CollisionTest();
  ~CollisionTest() override;

  // Settings of "Core/SysTrigger2D"; call before the first collider.
  void UseSettings(const std::string& quad, int maxSize, float threshold);

  // A collider on a new object at `position` (y 0) that searches layer 0
  // when it detects; its listeners write to `heard`.
  ColliderCircle* Circle(const std::string& name, float x, float z, float radius, bool detect = true);
  ColliderOBB* Box(const std::string& name, float x, float z, float sizeX, float sizeZ, float yaw = 0.0f,
                   bool detect = true);
  // "A enter B" for each callback, in order.
  void Listen(Collider2D& collider);
  // The callbacks of one frame.
  std::vector<std::string> Frame();

  SysCollider2D& Service() { return *SysCollider2D::Instance(); }

  std::vector<std::string> heard;

 private:
  TempDir resources_;
  std::string previousResources_;
};

}  // namespace brio::test
