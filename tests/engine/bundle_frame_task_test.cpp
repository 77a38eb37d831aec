/*
 * Runs a frame task that opens a bundle and then loads a text asset from it, awaiting each request
 * while the pool does the work, and checks that the task got to its end with the right text.
 */
#include <gtest/gtest.h>

#include <brio/engine/bundle/bundle.h>
#include <brio/engine/bundle/bundle_writer.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/frame_task.h>
#include <brio/engine/scene_object.h>
#include <brio/testing/engine_fixture.h>
#include "support/media_samples.h"
#include "support/temp_dir.h"

namespace brio::engine {
namespace {

// Adds nothing of its own; it is there because a task is started on a behaviour.
struct Loader : Behaviour {};

class BundleFrameTaskThreads : public test::EngineFixture {
 protected:
  test::TempDir dir;
  std::string file = dir / "ui.ab";
  SceneObject* object = SceneObject::Create("loader");
  Loader* loader = object->Attach<Loader>();

  void SetUp() override {
    BundleWriter writer;
    writer.Add("Assets/UI/title.txt", AssetKind::Text, test::Bytes("Title"));
    std::vector<uint8_t> archive = writer.Serialize();
    test::WriteFile(file, std::string(64, '\0') + std::string(archive.begin(), archive.end()));
  }
};

TEST_F(BundleFrameTaskThreads, FrameTaskWaitsForTheOpenAndTheReadOnThePool) {
  std::string text;
  bool finished = false;
  // The coroutine reaches the captured variables through this lambda object, so the lambda and the
  // locals must outlive the task. Both last until the test ends, after the stepping below.
  auto task = [&]() -> FrameTask {
    auto open = Bundle::OpenAsync(file, 64);
    co_await open;
    EXPECT_TRUE(open->done());
    std::shared_ptr<Bundle> bundle = open->result();
    auto read = bundle->LoadAsync("Assets/UI/title.txt", AssetKind::Text);
    co_await read;
    if (auto* asset = dynamic_cast<TextFile*>(read->result().get())) text = asset->text();
    finished = true;
  };
  loader->StartTask(task());
  StepUntilSettled();  // the open and the read run on the pool, in real time
  // Without this flag, a task that never resumed would skip its own checks unnoticed.
  EXPECT_TRUE(finished);
  EXPECT_EQ(text, "Title");
}

}  // namespace
}  // namespace brio::engine
