#pragma once
// MgrObstacle: a coarse blocking grid on the ground plane. A square window
// of gridCount x gridCount cells of side gridSize follows a target (the
// player, say); each cell records which obstacles stand in it, and an
// obstacle may not move into a cell that holds one of a layer it collides
// with. Created on first use from the bundles' template
// "Assets/Content/Core/MgrObstacle.tmpl" (its gridCount and gridSize
// replace the defaults).
//
// The cells live in one array used as a torus: world cell (x, z) is slot
// (x mod n) + n * (z mod n), with a modulo that is never negative, so the
// window wraps across negative coordinates like any others. When the
// window moves, the slots whose cell changed are cleaned: their obstacles
// hold no cell until their next Move, Set, re-enable or layer change.
//
// Cell of a world point p: (floor(p.x / gridSize), floor(p.z / gridSize)).
#include <cstdint>
#include <vector>

#include <brio/collision/obstacle.h>
#include <brio/collision/obstacle_grid.h>
#include <brio/core/mono_singleton.h>
#include <brio/engine/math/vector3.h>
#include <brio/engine/transform.h>
#include <brio/engine/weak.h>

namespace brio {

// A cell coordinate (y unused, 0).
struct Vector3Int {
  int32_t x = 0;
  int32_t y = 0;
  int32_t z = 0;
  friend bool operator==(const Vector3Int&, const Vector3Int&) = default;
};

class MgrObstacle : public MonoSingleton<MgrObstacle> {
 public:
  static constexpr MonoSingletonAttribute monoSingleton{
      .path = "Assets/Content/Core/MgrObstacle.tmpl", .hideFlags = 0, .resource = false};

  // Cells per side (5 to 100) and the side of a cell (0.2 to 10); values
  // outside are logged and brought into range when the manager is created.
  int32_t gridCount = 30;
  float gridSize = 1.0f;
  // The cell of the window's lower corner.
  Vector3Int origi;
  // From the target to the window's lower corner, once a target is set.
  engine::Vector3 releative;
  std::vector<ObstacleGrid> grids;

  // Refused moves change nothing, not even the position.
  void Move(Obstacle& obstacle, engine::Vector3 motion);
  // Placing is never refused.
  void SetLocation(Obstacle& obstacle, engine::Vector3 target);
  void LookAt(engine::Transform& target);
  void Clean();

  Vector3Int CellOf(engine::Vector3 position) const;
  bool InWindow(Vector3Int cell) const;
  ObstacleGrid& SlotOf(Vector3Int cell);
  engine::Transform* target() const;

 protected:
  void OnCreate() override;
  void OnUpdate() override;
  void OnDestroying() override;

 private:
  Vector3Int OriginFor(const engine::Transform& target) const;
  void Refresh(Vector3Int previous);

  engine::Weak<engine::SceneObject> target_;
};

}  // namespace brio
