/*
 * Runs a small game over the notification bus: the greeter's endless task posts a running count,
 * and GameEntry quits the application when it hears 3. GameEntry subscribes before it creates the
 * greeter, so it cannot miss the first greeting.
 */
#include "game.h"

namespace first_game {

void SysGreeter::OnStart() { StartTask(Greet()); }

brio::engine::FrameTask SysGreeter::Greet() {
  for (;;) {
    co_await brio::engine::RealSeconds{period};
    // The count goes up inside this log call, and the message below posts the new value; removing
    // the line would stop the counting.
    brio::Log::Info(greeting, ++greetings_);
    brio::SysNotify::Instance()->Notify(kChannel, "MsgOnGreet", greetings_);
  }
}

void GameEntry::OnStart() {
  brio::AssetWrapper* handle = brio::SysAsset::Instance()->LoadAsset(credits.path);
  if (handle != nullptr) {
    std::string_view text = handle->Require<brio::engine::TextFile>(this)->text();
    // Without a line break find gives npos, and substr then takes the whole text.
    brio::Log::Info("credits:", text.substr(0, text.find('\n')));
  }
  brio::SysNotify::Instance()->AddObserver(kChannel, this);
  SysGreeter::Instance();
  timer_ = brio::Timer::Loop(0.25f, [](const std::any&) { brio::Log::Info("tick"); });
}

void GameEntry::OnNotify(const brio::NotifyMessage& message) {
  auto* withCount = dynamic_cast<const brio::NotifyMessageGenericT1*>(&message);
  if (withCount == nullptr) return;
  // any_cast needs the exact type, so the greeter must go on posting an int32_t; another type
  // would throw.
  int32_t count = std::any_cast<int32_t>(withCount->arg1());
  brio::Log::Info("heard", message.name(), count);
  if (count == 3) brio::engine::Application::Quit(0);
}

void GameEntry::OnDestroying() {
  brio::Timer::Remove(timer_);
  if (brio::SysNotify::IsValid()) brio::SysNotify::Instance()->RemoveObserver(kChannel, this);
}

void DescribeTypes(brio::engine::ModuleTypes& types) {
  types.Add<SysGreeter>("SysGreeter")
      .Base<brio::engine::Behaviour>()
      .Field("greeting", &SysGreeter::greeting)
      .Field("period", &SysGreeter::period);
  types.Add<GameEntry>("GameEntry").Base<brio::engine::Behaviour>().Field("credits", &GameEntry::credits);
}

}  // namespace first_game
