#pragma once
// The first game: a greeter service whose settings come from its built-in
// template, and the entry that the host clones from the content.
#include <brio/brio.h>

namespace first_game {

// The bus channel of the game's own messages (0 belongs to the framework).
inline constexpr int64_t kChannel = 7;

// Greets every `period` seconds of real time from a frame task and posts
// "MsgOnGreet" with the count on the bus. Created on first use from the
// built-in template "Core/SysGreeter" (the game's Resources/Core/SysGreeter.tmpl).
class SysGreeter : public brio::MonoSingleton<SysGreeter> {
 public:
  static constexpr brio::MonoSingletonAttribute monoSingleton{.path = "Core/SysGreeter", .resource = true};

  std::string greeting = "hi";  // settings of the template
  float period = 1.0f;

  int32_t greetings() const { return greetings_; }

 protected:
  void OnStart() override;

 private:
  brio::engine::FrameTask Greet();
  int32_t greetings_ = 0;
};

// The entry: shows the credits from a text asset, listens to the greeter on
// the bus, beats a timer, and quits the application after three greetings.
class GameEntry : public brio::engine::Behaviour, public brio::IObserver {
 public:
  brio::engine::AssetRef credits;  // a setting of the entry's template

  void OnNotify(const brio::NotifyMessage& message) override;

 protected:
  void OnStart() override;
  void OnDestroying() override;

 private:
  int64_t timer_ = brio::Timer::INVALID;
};

// Registers the game's types (the module's entry lists them; tests call it
// themselves).
void DescribeTypes(brio::engine::ModuleTypes& types);

}  // namespace first_game
