#pragma once
// Typewriter components: type a text into the label on their object, one
// character at a time (Typewriter: markup comes whole, the label always
// shows well-formed markup, speed codes change the delay).
//
//   TypeTextComponent     on a text label; delays in game time.
//   TypeTextProComponent  on a rich text label; with `_unscale` the delays
//                         run on real time, with `_ctrlAlpha` the untyped
//                         rest is shown fully transparent so that the
//                         lines do not move while typing.
//
// SetText(text, speed) starts typing (a speed that is not above 0 keeps
// the previous one; the chosen speed becomes the default), stopping a
// typing in progress without its completion callback. Each character is
// shown at once and then waits its delay; after the last one's delay the
// completion callback runs and the label keeps what it shows. SkipTypeText
// shows the whole text (without speed codes) at once and runs the callback.
// IsSkippable tells whether typing is in progress.
//
// The Utility classes add the component to a label's object on demand.
#include <functional>
#include <string>

#include <brio/engine/component.h>
#include <brio/engine/frame_task.h>
#include <brio/engine/ui/text.h>
#include <brio/engine/weak.h>
#include <brio/ui/typewriter.h>

namespace brio {

template <class Label>
class TypewriterComponent : public engine::Behaviour {
 public:
  static constexpr float kDefaultSpeed = 0.05f;

  float _defaultSpeed = kDefaultSpeed;
  engine::Weak<Label> label;

  void SetText(const std::string& text, float speed = -1.0f);
  void SkipTypeText();
  bool IsSkippable() const { return IsTaskRunning(_typingTask); }
  void SetOnComplete(std::function<void()> callback) { _onCompleteCallback = std::move(callback); }

  const std::string& currentText() const { return typewriter_.currentText(); }
  const std::string& finalText() const { return typewriter_.finalText(); }

  // The typing routine, started by SetText.
  engine::FrameTask TypeText(std::string text);

 protected:
  virtual bool Unscaled() const { return false; }
  virtual bool TransparentRest() const { return false; }

 private:
  Label* Take();

  Typewriter typewriter_;
  engine::TaskHandle _typingTask;
  std::function<void()> _onCompleteCallback;
};

class TypeTextComponent final : public TypewriterComponent<engine::Text> {};

class TypeTextProComponent final : public TypewriterComponent<engine::RichText> {
 public:
  bool _ctrlAlpha = false;
  bool _unscale = false;

 protected:
  bool Unscaled() const override { return _unscale; }
  bool TransparentRest() const override { return _ctrlAlpha; }
};

template <class Component, class Label>
class TypewriterUtility {
 public:
  // Types `text` into the label with `speed`; `onComplete` (none: nothing)
  // runs when it is done or skipped.
  static void TypeText(Label* label, const std::string& text, float speed = Component::kDefaultSpeed,
                       std::function<void()> onComplete = nullptr);
  static bool IsSkippable(Label* label);
  static void SkipTypeText(Label* label);

 private:
  static Component* Of(Label* label);
};

using TypeTextComponentUtility = TypewriterUtility<TypeTextComponent, engine::Text>;
using TypeTextProComponentUtility = TypewriterUtility<TypeTextProComponent, engine::RichText>;

}  // namespace brio
