/*
 * Keeps a list of obstacles and a count per layer in step, so that a mask test reads counters
 * instead of walking the obstacles.
 */
#include <brio/collision/obstacle_grid.h>

#include <algorithm>

#include <brio/collision/obstacle.h>

namespace brio {

void ObstacleGrid::AddObstacle(Obstacle& obstacle) {
  ++references[obstacle.layer()];
  obstacles.push_back(&obstacle);
}

void ObstacleGrid::RemoveObstacle(Obstacle& obstacle) {
  auto found = std::find(obstacles.begin(), obstacles.end(), &obstacle);
  if (found == obstacles.end()) return;
  obstacles.erase(found);
  --references[obstacle.layer()];
}

void ObstacleGrid::Clean() {
  // Both branches reach RemoveObstacle, so the list shrinks each round; Leave also nulls the
  // obstacle's pointer.
  while (!obstacles.empty()) {
    Obstacle& first = *obstacles.front();
    if (first.HasGrid(this)) {
      first.Leave();
    } else {
      RemoveObstacle(first);
    }
  }
}

bool ObstacleGrid::IsValid(int32_t layerMask) const {
  const auto mask = static_cast<uint32_t>(layerMask);
  for (int32_t layer = 0; layer < 32; ++layer) {
    if ((mask & (1u << layer)) != 0 && references[layer] > 0) return false;
  }
  return true;
}

}  // namespace brio
