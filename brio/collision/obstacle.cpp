/*
 * Sends position changes to the grid manager while the obstacle is live and writes the transform
 * directly otherwise. Enter and Leave keep the obstacle's cell pointer and the cell's own list in
 * step. Layer changes go through them too, because a cell counts its obstacles by layer.
 */
#include <brio/collision/obstacle.h>

#include <brio/collision/collision_matrix_kit.h>
#include <brio/collision/mgr_obstacle.h>
#include <brio/collision/obstacle_grid.h>
#include <brio/core/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/transform.h>

namespace brio {
namespace {

const auto reflectObstacle = engine::Reflect<Obstacle>("Obstacle")
                                 .Base<engine::Behaviour>()
                                 .Field("_layer", &Obstacle::_layer)
                                 .Property("layer", &Obstacle::layer, &Obstacle::set_layer);

}  // namespace

void Obstacle::set_layer(int32_t layer) {
  if (layer < 0 || layer >= 32) {
    Log::Error("Obstacle layer out of range:", layer);
    return;
  }
  // Leaving comes before the new layer is stored, because the cell lowers the count of whatever
  // layer it reads at that moment. Going from 1 to 3 in the other order would leave count 1 one
  // too high and count 3 one too low.
  Leave();
  _layer = layer;
  layerMask_ = CollisionMatrixKit::LayerToMask(layer);
  if (isLive()) MgrObstacle::Instance()->SetLocation(*this, transform().position());
}

void Obstacle::Move(engine::Vector3 motion) {
  if (isLive()) {
    MgrObstacle::Instance()->Move(*this, motion);
  } else {
    transform().set_position(transform().position() + motion);
  }
}

void Obstacle::Set(engine::Vector3 location) {
  if (isLive()) {
    MgrObstacle::Instance()->SetLocation(*this, location);
  } else {
    transform().set_position(location);
  }
}

void Obstacle::Enter(ObstacleGrid& cell) {
  // Re-entering the same cell keeps the order of arrival.
  if (grid == &cell) return;
  Leave();
  cell.AddObstacle(*this);
  grid = &cell;
}

void Obstacle::Leave() {
  if (grid == nullptr) return;
  ObstacleGrid* cell = grid;
  grid = nullptr;
  cell->RemoveObstacle(*this);
}

void Obstacle::OnCreate() {
  // A template may carry any number: the cell counts only have 32 layers.
  if (_layer < 0 || _layer >= 32) {
    Log::Error("Obstacle layer out of range:", _layer);
    _layer = 1;
  }
  // Reflection binds _layer directly, bypassing set_layer, so the mask is derived here.
  layerMask_ = CollisionMatrixKit::LayerToMask(_layer);
}

void Obstacle::OnEnabled() { MgrObstacle::Instance()->SetLocation(*this, transform().position()); }
void Obstacle::OnDisabled() { Leave(); }

}  // namespace brio
