#pragma once
// Obstacle: a scene object that blocks others on the obstacle grid
// (mgr_obstacle.h). It moves through Move and Set, which ask the grid; a
// move into a cell that holds an obstacle of a layer this one collides
// with (the 3D physics layer matrix, through CollisionMatrixKit) is
// refused. While disabled it moves freely and holds no cell.
#include <cstdint>

#include <brio/engine/component.h>
#include <brio/engine/math/vector3.h>

namespace brio {

class ObstacleGrid;

class Obstacle : public engine::Behaviour {
 public:
  // The cell it is registered in, or null.
  ObstacleGrid* grid = nullptr;

  // Its own layer (0..31), independent of its scene object's layer.
  int32_t layer() const { return _layer; }
  // Leaves its cell, takes the layer and its mask, and, while enabled,
  // places itself again where it stands. A layer outside 0..31 is logged
  // and ignored.
  void set_layer(int32_t layer);
  // The layers it collides with: CollisionMatrixKit::LayerToMask(layer()).
  int32_t layerMask() const { return layerMask_; }

  void Move(engine::Vector3 motion);
  void Set(engine::Vector3 location);
  bool HasGrid(const ObstacleGrid* cell) const { return grid == cell; }
  // Registers in `cell` (leaving the current one first).
  void Enter(ObstacleGrid& cell);
  void Leave();

  int32_t _layer = 1;

 protected:
  void OnCreate() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int32_t layerMask_ = 0;
};

}  // namespace brio
