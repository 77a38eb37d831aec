#pragma once
// The five tweens: which property of the object each one animates, with
// value = from + (to − from) × v for the curve value v (tween.h).
//   TweenAlpha     the alpha of the CanvasGroup on the object
//   TweenColor     the colour of the Image on the object, per channel
//                  including alpha
//   TweenPosition  the anchored 3D position of the RectTransform
//   TweenRoation   the local rotation of the RectTransform's object, as the
//                  angles (0, 0, value) in degrees
//   TweenScale     its local scale, (1, 1, 1) × value
#include <brio/engine/math.h>
#include <brio/engine/ui/canvas_group.h>
#include <brio/engine/ui/image.h>
#include <brio/engine/weak.h>
#include <brio/schedule/tween.h>

namespace brio {

class TweenAlpha final : public Tween {
 public:
  float from = 0.0f;
  float to = 1.0f;

 protected:
  bool FindTarget() override;
  void Apply(float v) override;
  const char* TargetName() const override { return "canvas group"; }

 private:
  engine::Weak<engine::CanvasGroup> cg;
};

class TweenColor final : public Tween {
 public:
  engine::Color from = engine::Color::black();
  engine::Color to = engine::Color::black();

 protected:
  bool FindTarget() override;
  void Apply(float v) override;
  const char* TargetName() const override { return "image"; }

 private:
  engine::Weak<engine::Image> image;
};

class TweenPosition final : public Tween {
 public:
  engine::Vector3 from = engine::Vector3::zero();
  engine::Vector3 to = engine::Vector3::zero();

 protected:
  bool FindTarget() override { return rt.alive(); }
  void Apply(float v) override;
  const char* TargetName() const override { return "rect transform"; }
};

class TweenRoation final : public Tween {
 public:
  float from = 0.0f;  // degrees
  float to = 0.0f;

 protected:
  bool FindTarget() override { return rt.alive(); }
  void Apply(float v) override;
  const char* TargetName() const override { return "rect transform"; }
};

class TweenScale final : public Tween {
 public:
  float from = 1.0f;
  float to = 1.0f;

 protected:
  bool FindTarget() override { return rt.alive(); }
  void Apply(float v) override;
  const char* TargetName() const override { return "rect transform"; }
};

}  // namespace brio
