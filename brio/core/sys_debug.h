#pragma once
// SysDebug: debug drawing of box and cylinder outlines that last a number of
// frames or seconds of game time. Drawing exists in development builds only;
// in player builds (BRIO_DEVELOPMENT off) the service is an inert, visible
// scene object and the draw calls do nothing.
//
// There is no debug-line renderer yet: the service keeps its drawers, drops
// the expired ones each frame, and Lines() hands the outlines of the live
// ones, as line segments in world space, to whatever draws them.
#include <cstdint>
#include <memory>
#include <vector>

#include <brio/core/mono_singleton.h>
#include <brio/engine/math.h>

namespace brio {

// One segment of a debug outline, in world space.
struct DebugLine {
  engine::Vector3 from;
  engine::Vector3 to;
  engine::Color color;
};

class SysDebug : public MonoSingleton<SysDebug> {
 public:
  // A plain object that stays visible in the hierarchy listing.
  static constexpr MonoSingletonAttribute monoSingleton{.path = "", .hideFlags = engine::HideFlags::None};

  // A box of edge lengths `size` centred on `position`, turned by `rotation`.
  // It lasts `frames` frames when frames > 0, otherwise `seconds` of game time.
  static void DrawCube(engine::Vector3 position, engine::Quaternion rotation, engine::Vector3 size, int32_t frames,
                       float seconds, engine::Color color);
  // An upright cylinder (its axis the rotated up direction) centred on
  // `position`, drawn as its two end circles and four side lines.
  static void DrawCylinder(engine::Vector3 position, engine::Quaternion rotation, float radius, float height,
                           int32_t frames, float seconds, engine::Color color);

  // The outlines of the live drawers.
  std::vector<DebugLine> Lines() const;
  size_t drawerCount() const { return drawers.size(); }

  // Segments of each end circle of a cylinder outline.
  static constexpr int kCircleSegments = 16;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  class Drawer {
   public:
    Drawer(int32_t _frames, float _seconds);
    virtual ~Drawer() = default;
    // With frames > 0: once more than `frames` frames have begun since the
    // drawer was made; otherwise once more than `seconds` of game time passed.
    bool IsExpires() const;
    virtual void Draw(std::vector<DebugLine>& lines) const = 0;

    int32_t frames = -1;
    float seconds = -1.0f;
    int32_t createFrame;
    float createTime;
  };
  class DrawerCube;
  class DrawerCylinder;

  std::vector<std::unique_ptr<Drawer>> drawers;
};

}  // namespace brio
