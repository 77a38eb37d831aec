/*
 * Keeps a list of outline drawers, each with its own lifetime, and turns them into line segments
 * on request. A draw call adds a drawer stamped with the current frame and game time, OnUpdate
 * drops the expired ones, and Lines() has each drawer left append its segments. The end points are
 * worked out anew at each request from the stored centre, rotation and dimensions. Without
 * BRIO_DEVELOPMENT the draw calls and the update do nothing, so the list stays empty.
 */
#include <brio/core/sys_debug.h>

#include <cmath>
#include <numbers>

#include <brio/engine/hide_flags.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/time.h>

namespace brio {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

SysDebug::Drawer::Drawer(int32_t _frames, float _seconds)
    : frames(_frames), seconds(_seconds), createFrame(engine::Time::frameCount()), createTime(engine::Time::time()) {}

bool SysDebug::Drawer::IsExpires() const {
  // The comparison is strict: with `frames` = 1, a drawer made in frame 10 is kept in frame 11 and
  // expires in frame 12.
  if (frames > 0) return engine::Time::frameCount() - createFrame > frames;
  return engine::Time::time() - createTime > seconds;
}

class SysDebug::DrawerCube : public Drawer {
 public:
  DrawerCube(Vector3 position_, Quaternion rotation_, Vector3 size_, int32_t frames_, float seconds_, Color color_)
      : Drawer(frames_, seconds_), position(position_), size(size_), rotation(rotation_), color(color_) {}

  void Draw(std::vector<DebugLine>& lines) const override {
    Vector3 half = size * 0.5f;
    auto corner = [&](int i) {
      // Bits 0, 1 and 2 of `i` choose the side on x, y and z: corner 5 is (+x, -y, +z). The
      // rotation is applied before the position is added, so the box turns about its centre.
      Vector3 local{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
      return position + rotation * local;
    };
    // Corners differing in one bit share an edge: 12 edges.
    for (int i = 0; i < 8; ++i) {
      for (int bit = 1; bit < 8; bit <<= 1) {
        // Starting just from the corner whose bit is clear adds each edge once: 0-1 comes from
        // corner 0 and not again from 1.
        if ((i & bit) == 0) lines.push_back({corner(i), corner(i | bit), color});
      }
    }
  }

  Vector3 position, size;
  Quaternion rotation;
  Color color;
};

class SysDebug::DrawerCylinder : public Drawer {
 public:
  DrawerCylinder(Vector3 position_, Quaternion rotation_, float radius_, float height_, int32_t frames_,
                 float seconds_, Color color_)
      : Drawer(frames_, seconds_),
        position(position_),
        rotation(rotation_),
        radius(radius_),
        height(height_),
        color(color_) {}

  void Draw(std::vector<DebugLine>& lines) const override {
    auto rim = [&](int segment, float y) {
      // Segment kCircleSegments is a full turn, so the last chord closes the ring.
      float angle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(segment) / kCircleSegments;
      return position + rotation * Vector3{radius * std::cos(angle), y, radius * std::sin(angle)};
    };
    float top = height * 0.5f;
    for (int s = 0; s < kCircleSegments; ++s) {
      lines.push_back({rim(s, -top), rim(s + 1, -top), color});
      lines.push_back({rim(s, top), rim(s + 1, top), color});
    }
    // With 16 segments the step is 4, which puts the side lines at 0, 90, 180 and 270 degrees.
    for (int s = 0; s < kCircleSegments; s += kCircleSegments / 4) lines.push_back({rim(s, -top), rim(s, top), color});
  }

  Vector3 position;
  Quaternion rotation;
  float radius, height;
  Color color;
};

void SysDebug::DrawCube(Vector3 position, Quaternion rotation, Vector3 size, int32_t frames, float seconds,
                        Color color) {
#if BRIO_DEVELOPMENT
  Instance()->drawers.push_back(std::make_unique<DrawerCube>(position, rotation, size, frames, seconds, color));
#else
  (void)position, (void)rotation, (void)size, (void)frames, (void)seconds, (void)color;
#endif
}

void SysDebug::DrawCylinder(Vector3 position, Quaternion rotation, float radius, float height, int32_t frames,
                            float seconds, Color color) {
#if BRIO_DEVELOPMENT
  Instance()->drawers.push_back(
      std::make_unique<DrawerCylinder>(position, rotation, radius, height, frames, seconds, color));
#else
  (void)position, (void)rotation, (void)radius, (void)height, (void)frames, (void)seconds, (void)color;
#endif
}

std::vector<DebugLine> SysDebug::Lines() const {
  std::vector<DebugLine> lines;
  for (const auto& drawer : drawers) drawer->Draw(lines);
  return lines;
}

void SysDebug::OnCreate() { sceneObject().set_hideFlags(engine::HideFlags::None); }

void SysDebug::OnUpdate() {
#if BRIO_DEVELOPMENT
  // Expiry is tested here and not in Lines(), which still returns a drawer past its time until the
  // next update.
  std::erase_if(drawers, [](const std::unique_ptr<Drawer>& drawer) { return drawer->IsExpires(); });
#endif
}

}  // namespace brio
