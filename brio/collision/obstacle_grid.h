#pragma once
// ObstacleGrid: one cell of the obstacle window (mgr_obstacle.h): the
// obstacles standing in it, in order of arrival, and how many of each
// layer there are.
#include <array>
#include <cstdint>
#include <vector>

namespace brio {

class Obstacle;

class ObstacleGrid {
 public:
  std::array<int32_t, 32> references{};
  std::vector<Obstacle*> obstacles;

  void AddObstacle(Obstacle& obstacle);
  // Nothing when the obstacle is not in this cell.
  void RemoveObstacle(Obstacle& obstacle);
  // Every obstacle leaves the cell.
  void Clean();
  // False when the cell holds an obstacle of any layer set in `layerMask`.
  bool IsValid(int32_t layerMask) const;
};

}  // namespace brio
