/*
 * Loads the level table from a JSON asset when the window opens, keeps it in table_ and prints it
 * into the "Levels" label. Pressing Play reads the first entry of that same table, so it does
 * nothing until PostOpen has filled it. A missing asset, child or component is skipped by a null
 * check.
 */
#include "demo_main_window.h"

#include <brio/assets/sys_asset.h>
#include <brio/core/log.h>
#include <brio/engine/content/sound_clip.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/json.h>
#include <brio/engine/transform.h>
#include <brio/engine/ui/rect_transform.h>
#include <brio/engine/ui/text.h>
#include <brio/launcher/win_msg_error.h>

namespace demo {
namespace {

using brio::engine::DataNode;

// A missing or non-list "levels" gives an empty table. An absent key leaves the field's default,
// so an item with only id 3 becomes level 3 with an empty name and goal 0.
std::vector<Level> ReadLevels(const std::string& text) {
  std::vector<Level> table;
  DataNode root = brio::engine::Json::Parse(text, "Levels.json");
  const DataNode* list = root.Find("levels");
  if (list == nullptr || list->kind() != DataNode::Kind::List) return table;
  for (const DataNode& item : list->AsList()) {
    Level level;
    if (const DataNode* id = item.Find("id")) level.id = id->AsInteger();
    if (const DataNode* name = item.Find("name")) level.name = name->AsString();
    if (const DataNode* goal = item.Find("goal")) level.goal = goal->AsInteger();
    table.push_back(level);
  }
  return table;
}

}  // namespace

brio::engine::Vector2 ScreenCentre(brio::engine::SceneObject& object) {
  auto* rect = object.Find<brio::engine::RectTransform>();
  if (rect == nullptr) return {};
  auto corners = rect->GetWorldCorners();
  // Averaging two diagonal corners gives the centre: (100, 40) and (300, 80) give (200, 60).
  return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
}

brio::engine::Vector2 WinDemoMain::PlayPoint() {
  brio::engine::Transform* play = transform().Find("Play");
  return play != nullptr ? ScreenCentre(play->sceneObject()) : brio::engine::Vector2{};
}

void WinDemoMain::PostOpen(brio::OpenWindowArgPtr arg) {
  ViewWindow::PostOpen(std::move(arg));
  brio::AssetWrapper* handle = brio::SysAsset::Instance()->LoadAsset(levels.path);
  auto* file = handle != nullptr ? handle->Require<brio::engine::TextFile>(this) : nullptr;
  // Without a file, table_ keeps what it held before.
  if (file != nullptr) table_ = ReadLevels(std::string(file->text()));
  std::string lines;
  for (const Level& level : table_) {
    lines += std::to_string(level.id) + ". " + level.name + " (goal " + std::to_string(level.goal) + ")\n";
  }
  if (brio::engine::Transform* label = transform().Find("Levels")) {
    if (auto* text = label->sceneObject().Find<brio::engine::RichText>()) text->text = lines;
  }
  brio::Log::Info("demo game: the main window shows", table_.size(), "levels");
}

void WinDemoMain::OnPlayButtonSound(brio::engine::SceneObject*) {
  brio::AssetWrapper* handle = brio::SysAsset::Instance()->LoadAsset(clickSound.path);
  auto* clip = handle != nullptr ? handle->Require<brio::engine::SoundClip>(this) : nullptr;
  if (clip != nullptr) brio::Log::Info("demo game: click,", clip->length(), "s of sound");
}

void WinDemoMain::OnClickPlay(brio::engine::SceneObject*) {
  // Calling front() on an empty vector is undefined, so this check must come first.
  if (table_.empty()) return;
  const Level& first = table_.front();
  brio::Log::Info("demo game: Play pressed, level", first.name, "goal", first.goal);
  auto box = std::make_shared<brio::MsgErrorArg>();
  box->title = first.name;
  box->content = "Reach " + std::to_string(first.goal) + " points!";
  box->button1 = "Go";
  box->button2 = "";
  // The callback owns a copy of the name, so it stays valid even if table_ is replaced before the
  // box is answered.
  box->callback = [name = first.name](bool) { brio::Log::Info("demo game: off to", name); };
  brio::WinMsgError::OpenInstance(box);
}

}  // namespace demo
