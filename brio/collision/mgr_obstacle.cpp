/*
 * Keeps a square window of obstacle cells around a followed target and blocks moves into cells
 * that refuse the obstacle's layer mask. A world position becomes a cell, the cell is checked
 * against the window, and only then is it mapped to a slot. Slots are reused modulo gridCount on
 * both axes, so a shifted window moves no stored cells: Refresh just cleans the slots that now
 * show a different cell. OnCreate must size the grid before any slot is used.
 */
#include <brio/collision/mgr_obstacle.h>

#include <algorithm>
#include <cmath>

#include <brio/core/log.h>
#include <brio/engine/reflect.h>
#include <brio/engine/scene_object.h>

namespace brio {
namespace {

const auto reflectMgrObstacle = engine::Reflect<MgrObstacle>("MgrObstacle")
                                    .Base<engine::Behaviour>()
                                    .Field("gridCount", &MgrObstacle::gridCount)
                                    .Field("gridSize", &MgrObstacle::gridSize);

// A modulo that is never negative.
int32_t Wrap(int32_t value, int32_t n) {
  // The remainder takes the sign of the value: -1 % 5 is -1, which becomes 4.
  int32_t r = value % n;
  return r < 0 ? r + n : r;
}

}  // namespace

void MgrObstacle::OnCreate() {
  // The cell arithmetic divides by both: keep them to the ranges the
  // settings allow.
  if (gridCount < 5 || gridCount > 100) {
    Log::Error("MgrObstacle gridCount out of range 5..100:", gridCount);
    gridCount = std::clamp(gridCount, 5, 100);
  }
  if (!(gridSize >= 0.2f && gridSize <= 10.0f)) {
    Log::Error("MgrObstacle gridSize out of range 0.2..10:", gridSize);
    // NaN fails the range test above but would pass through clamp unchanged, hence its own
    // fallback.
    gridSize = std::isnan(gridSize) ? 1.0f : std::clamp(gridSize, 0.2f, 10.0f);
  }
  grids = std::vector<ObstacleGrid>(static_cast<size_t>(gridCount) * static_cast<size_t>(gridCount));
}

void MgrObstacle::OnDestroying() {
  // Obstacles point at the cells: let them go before the cells do.
  Clean();
}

Vector3Int MgrObstacle::CellOf(engine::Vector3 p) const {
  // Floor, not truncation: with size 1, x = -0.5 belongs to cell -1, whereas a plain cast would
  // merge it into cell 0.
  return {static_cast<int32_t>(std::floor(p.x / gridSize)), 0, static_cast<int32_t>(std::floor(p.z / gridSize))};
}

bool MgrObstacle::InWindow(Vector3Int cell) const {
  const int32_t dx = cell.x - origi.x;
  const int32_t dz = cell.z - origi.z;
  return dx >= 0 && dx <= gridCount - 1 && dz >= 0 && dz <= gridCount - 1;
}

ObstacleGrid& MgrObstacle::SlotOf(Vector3Int cell) {
  // Cells gridCount apart share a slot, so callers check InWindow first. With gridCount 5, cell
  // (-1, 7) maps to 4 + 5 * 2 = 14.
  return grids[static_cast<size_t>(Wrap(cell.x, gridCount) + gridCount * Wrap(cell.z, gridCount))];
}

engine::Transform* MgrObstacle::target() const {
  engine::SceneObject* object = target_.get();
  return object != nullptr ? &object->transform() : nullptr;
}

// Places the obstacle unconditionally; unlike Move, it does not ask the cell whether the layer
// mask is accepted.
void MgrObstacle::SetLocation(Obstacle& obstacle, engine::Vector3 location) {
  const Vector3Int cell = CellOf(location);
  obstacle.transform().set_position(location);
  if (InWindow(cell)) {
    obstacle.Enter(SlotOf(cell));
  } else {
    obstacle.Leave();
  }
}

void MgrObstacle::Move(Obstacle& obstacle, engine::Vector3 motion) {
  const engine::Vector3 p = obstacle.transform().position() + motion;
  const Vector3Int cell = CellOf(p);
  if (!InWindow(cell)) {
    obstacle.Leave();
  } else {
    ObstacleGrid& slot = SlotOf(cell);
    if (!obstacle.HasGrid(&slot)) {
      // A refused move returns before anything changes, so the obstacle keeps both its position
      // and its cell. Moves within the current cell skip this test.
      if (!slot.IsValid(obstacle.layerMask())) return;
      obstacle.Enter(slot);
    }
  }
  obstacle.transform().set_position(p);
}

Vector3Int MgrObstacle::OriginFor(const engine::Transform& target) const {
  return CellOf(target.position() - releative);
}

void MgrObstacle::LookAt(engine::Transform& target) {
  target_ = &target.sceneObject();
  const float half = gridSize * static_cast<float>(gridCount / 2);
  // Integer halving puts the target's cell in the middle: with gridCount 5 and size 1 the offset
  // is 2, so a target in cell 10 gives a window of 8..12.
  releative = {half, 0.0f, half};
  const Vector3Int previous = origi;
  origi = OriginFor(target);
  Refresh(previous);
}

void MgrObstacle::OnUpdate() {
  engine::Transform* followed = target();
  if (followed == nullptr) return;
  const Vector3Int next = OriginFor(*followed);
  if (next == origi) return;
  const Vector3Int previous = origi;
  // Set before the call, because Refresh reads the new origin from the member and the old one from
  // its argument.
  origi = next;
  Refresh(previous);
}

void MgrObstacle::Refresh(Vector3Int previous) {
  const int32_t n = gridCount;
  // Slot (i, j) now shows the window cell whose coordinates are i and j mod
  // n; it is cleaned when that cell lay outside the previous window.
  for (int32_t j = 0; j < n; ++j) {
    const int32_t z = origi.z + Wrap(j - origi.z, n);
    const bool keptZ = z - previous.z >= 0 && z - previous.z <= n - 1;
    for (int32_t i = 0; i < n; ++i) {
      // With n = 5 and the origin moving from 6 to 7, slot 1 now shows cell 11 instead of 6; 11 -
      // 6 exceeds 4, so it is cleaned, while cells 7..10 keep their slots.
      const int32_t x = origi.x + Wrap(i - origi.x, n);
      const bool keptX = x - previous.x >= 0 && x - previous.x <= n - 1;
      if (!(keptX && keptZ)) grids[static_cast<size_t>(i + n * j)].Clean();
    }
  }
}

void MgrObstacle::Clean() {
  for (ObstacleGrid& cell : grids) cell.Clean();
}

}  // namespace brio
