/*
 * Exercises bundles as the engine uses them: open one, load assets by name, unload, and do the
 * same through requests served by the thread pool. The bundle owns the objects it loads and hands
 * out weak links, so much of what is checked is when those links expire. The fixture writes a real
 * archive to a temporary directory, and the tests open it directly or asynchronously. The later
 * tests hold the pool busy or let it race with the main thread, to pin down which thread finishes
 * a load and when the assets end.
 */
#include <brio/engine/bundle/bundle.h>

#include <gtest/gtest.h>

#include <thread>

#include <brio/engine/bundle/asset_decoders.h>
#include <brio/engine/bundle/bundle_writer.h>
#include <brio/engine/content/sound_clip.h>
#include <brio/engine/content/bundle_manifest.h>
#include <brio/engine/content/text_file.h>
#include <brio/engine/content/texture.h>
#include <brio/engine/thread_pool.h>
#include <brio/testing/log_capture.h>
#include "support/media_samples.h"
#include "support/temp_dir.h"
#include "support/thread_pool_gate.h"

namespace brio::engine {
namespace {

using test::Bytes;

struct BundleTest : testing::Test {
  // Declared before the path, which is built from it.
  test::TempDir dir;
  std::string file = dir / "content.ab";

  // The 64 leading bytes match the offset given to Open and OpenAsync in these tests; the two must
  // change together.
  void Write(const BundleWriter& writer) {
    std::vector<uint8_t> archive = writer.Serialize();
    test::WriteFile(file, std::string(64, '\0') + std::string(archive.begin(), archive.end()));
  }
  // Also used just to put the file in place: some tests drop the returned bundle and open the file
  // again themselves.
  std::shared_ptr<Bundle> OpenContent() {
    BundleWriter writer;
    writer.Add("Assets/C/readme.txt", AssetKind::Text, Bytes("hello"));
    writer.Add("Assets/C/icon.png", AssetKind::Texture, test::MakePng(16, 8));
    // 11025 frames at 22050 Hz last 0.5 s, the length checked below.
    writer.Add("Assets/C/beep.wav", AssetKind::Sound, test::MakeWave(2, 22050, 16, 11025));
    // The writer stores the bytes without decoding them, so the fault shows up only when this
    // asset is loaded.
    writer.Add("Assets/C/broken.png", AssetKind::Texture, Bytes("not an image"));
    writer.Add(std::string(BundleManifest::AssetName), AssetKind::Manifest,
               Bytes(BundleManifest({{"a.ab", {"b.ab"}}, {"b.ab", {}}}).Serialize()));
    Write(writer);
    return Bundle::Open(file, 64);
  }
};

TEST_F(BundleTest, LoadsEachKindAsItsObject) {
  auto bundle = OpenContent();
  ASSERT_TRUE(bundle);
  EXPECT_FALSE(bundle->holdsScenes());
  EXPECT_EQ(bundle->assetNames().size(), 5u);

  // Load returns a weak link. The bare pointer taken from it is good only while the bundle keeps
  // the asset, so the bundle has to stay open through these checks.
  auto text = dynamic_cast<TextFile*>(bundle->Load("Assets/C/readme.txt").get());
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello");
  EXPECT_EQ(text->name(), "Assets/C/readme.txt");

  auto texture = dynamic_cast<Texture*>(bundle->Load("Assets/C/icon.png", AssetKind::Texture).get());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 16u);
  EXPECT_EQ(texture->height(), 8u);

  auto clip = dynamic_cast<SoundClip*>(bundle->Load("Assets/C/beep.wav").get());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);

  auto manifest = dynamic_cast<BundleManifest*>(bundle->Load(BundleManifest::AssetName, AssetKind::Manifest).get());
  ASSERT_TRUE(manifest);
  EXPECT_EQ(manifest->DependenciesOf("a.ab"), std::vector<std::string>{"b.ab"});
}

TEST_F(BundleTest, SameAssetLoadsOnceAndWrongKindOrNameGivesNothingSilently) {
  auto bundle = OpenContent();
  test::LogCapture log;
  auto first = bundle->Load("Assets/C/readme.txt").get();
  // Asking with the kind or without it leads to the same object, since a loaded asset is kept
  // under its name.
  EXPECT_EQ(bundle->Load("Assets/C/readme.txt", AssetKind::Text).get(), first);
  EXPECT_FALSE(bundle->Load("Assets/C/readme.txt", AssetKind::Texture).alive());
  EXPECT_FALSE(bundle->Load("Assets/C/missing.txt").alive());
  EXPECT_TRUE(log.records().empty());
}

TEST_F(BundleTest, UndecodableAssetIsLoggedWithBundleAndAssetNames) {
  auto bundle = OpenContent();
  test::LogCapture log;
  EXPECT_FALSE(bundle->Load("Assets/C/broken.png").alive());
  // A failed load isn't remembered as loaded, and it leaves exactly one error in the log.
  EXPECT_FALSE(bundle->IsLoaded("Assets/C/broken.png"));
  ASSERT_EQ(log.OfType(LogType::Error).size(), 1u);
  EXPECT_TRUE(log.Contains("Cannot load asset Assets/C/broken.png from bundle " + file + ": not a PNG or JPEG image"));
}

TEST_F(BundleTest, UnloadingLeavesEveryLinkExpired) {
  auto bundle = OpenContent();
  Weak<Object> text = bundle->Load("Assets/C/readme.txt");
  Weak<Object> icon = bundle->Load("Assets/C/icon.png");
  // Cloned before the unload, while the link still leads to a texture.
  std::shared_ptr<Asset> copy = dynamic_cast<Asset*>(icon.get())->Clone();

  bundle->Unload("Assets/C/icon.png");
  EXPECT_FALSE(icon.alive());
  EXPECT_TRUE(text.alive());
  EXPECT_TRUE(bundle->Load("Assets/C/icon.png").alive());  // loads again while the bundle is open

  bundle->UnloadAll();
  EXPECT_FALSE(text.alive());
  EXPECT_FALSE(bundle->isOpen());
  EXPECT_FALSE(bundle->Load("Assets/C/readme.txt").alive());
  EXPECT_TRUE(bundle->assetNames().empty());
  EXPECT_EQ(std::dynamic_pointer_cast<Texture>(copy)->width(), 16u);  // the clone is the caller's
}

TEST_F(BundleTest, SceneBundleServesScenesOnlyToTheSceneLoader) {
  BundleWriter writer;
  writer.Add("Assets/Scenes/Main.scene", AssetKind::Scene, Bytes("scene text"));
  Write(writer);
  auto bundle = Bundle::Open(file, 64);
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(bundle->holdsScenes());
  EXPECT_FALSE(bundle->Load("Assets/Scenes/Main.scene").alive());
  // Scene bytes come out through ReadScene alone; Load gives an expired link for the same name. A
  // name the bundle lacks gives no value.
  EXPECT_EQ(bundle->ReadScene("Assets/Scenes/Main.scene"), Bytes("scene text"));
  EXPECT_FALSE(bundle->ReadScene("Assets/Scenes/Other.scene"));
}

TEST_F(BundleTest, BadFileIsLoggedAndGivesNoBundle) {
  // Past the offset of 64 there are 36 bytes left, more than the 24-byte header, so the fault
  // reported is the wrong start and not a short archive.
  test::WriteFile(file, std::string(100, 'x'));
  test::LogCapture log;
  EXPECT_FALSE(Bundle::Open(file, 64));
  EXPECT_TRUE(log.Contains("Bad bundle " + file + ": not a bundle archive"));
  // A failed open still gives a request. Its result is null and the reason is in the log by the
  // time result() returns.
  EXPECT_FALSE(Bundle::OpenAsync(dir / "missing.ab", 64)->result());
  EXPECT_TRUE(log.Contains("Cannot open bundle " + dir / "missing.ab"));
}

TEST_F(BundleTest, InstalledDecoderMakesTheObjects) {
  // A type of its own, so the cast below can tell an object of the installed decoder from one made
  // otherwise.
  struct Upper : TextFile {
    using TextFile::TextFile;
  };
  AssetDecoders::Set(AssetKind::Text, [](std::string name, AssetKind kind, std::vector<uint8_t> bytes) {
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(std::toupper(byte));
    return std::make_shared<Upper>(std::move(name), kind, std::move(bytes));
  });
  auto bundle = OpenContent();
  auto text = bundle->Load("Assets/C/readme.txt").get();
  // The decoder is set for the whole process, not for one bundle. It is cleared before the ASSERT,
  // which would leave the test early and let the decoder reach later tests. The object already
  // made isn't affected.
  AssetDecoders::Set(AssetKind::Text, nullptr);
  ASSERT_TRUE(dynamic_cast<Upper*>(text));
  EXPECT_EQ(dynamic_cast<TextFile*>(text)->text(), "HELLO");
}

TEST_F(BundleTest, PendingRequestsFinishWhenTheirResultIsRead) {
  OpenContent();
  auto open = Bundle::OpenAsync(file, 64);
  // Reading the result at once finishes the open on this thread or waits for the worker.
  std::shared_ptr<Bundle> bundle = open->result();
  ASSERT_TRUE(bundle);
  EXPECT_TRUE(open->done());
  EXPECT_FALSE(open->keepWaiting());

  auto read = bundle->LoadAsync("Assets/C/icon.png", AssetKind::Texture);
  auto texture = read->result().get();
  ASSERT_TRUE(texture);
  EXPECT_TRUE(bundle->IsLoaded("Assets/C/icon.png"));
  EXPECT_EQ(bundle->Load("Assets/C/icon.png").get(), texture);
  // An unknown name still yields a request, one whose result is an expired link.
  EXPECT_FALSE(bundle->LoadAsync("Assets/C/nothing", AssetKind::Any)->result().alive());
}

TEST_F(BundleTest, ThreadPoolReadsAndPollingMeetOneAssetPerName) {
  BundleWriter writer;
  for (int i = 0; i < 64; ++i) writer.Add("Assets/T/" + std::to_string(i) + ".txt", AssetKind::Text, Bytes(std::to_string(i)));
  Write(writer);
  auto open = Bundle::OpenAsync(file, 64);
  while (open->keepWaiting()) std::this_thread::yield();  // as a frame task polls
  auto bundle = open->result();
  ASSERT_TRUE(bundle);

  std::vector<std::shared_ptr<AssetReadRequest>> reads;
  // Two rounds give 128 requests for 64 assets, so each name is asked for twice and workers may
  // meet on the same one. Request 64 is asset 0 again, hence the i % 64 below.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 64; ++i) reads.push_back(bundle->LoadAsync("Assets/T/" + std::to_string(i) + ".txt"));
  }
  for (size_t i = 0; i < reads.size(); ++i) {
    while (!reads[i]->done()) std::this_thread::yield();
    auto text = dynamic_cast<TextFile*>(reads[i]->result().get());
    ASSERT_TRUE(text) << i;
    EXPECT_EQ(text->text(), std::to_string(i % 64));
    // Whichever of the two requests decoded the asset, both must lead to the one object the bundle
    // keeps.
    EXPECT_EQ(text, bundle->Load(text->name()).get());
  }
}

TEST_F(BundleTest, ThreadPoolBusyReadingTheResultFinishesTheLoadOnTheReader) {
  OpenContent();
  test::ThreadPoolGate gate;  // nothing queued after it can start
  auto open = Bundle::OpenAsync(file, 64);
  // With the gate closed the request can't have been served, so it is still waiting. It is
  // result() that does the work, on the calling thread, instead of blocking on a worker that can't
  // start.
  EXPECT_TRUE(open->keepWaiting());
  std::shared_ptr<Bundle> bundle = open->result();  // runs here: the pool is busy
  ASSERT_TRUE(bundle);
  auto read = bundle->LoadAsync("Assets/C/readme.txt");
  EXPECT_TRUE(read->keepWaiting());
  EXPECT_TRUE(read->result().alive());
  EXPECT_TRUE(read->done());
}

// The main thread lets go of a bundle while a read of it waits on the pool:
// the bundle and what it loaded end there and then, on the main thread, and
// the read, when a worker reaches it, finds nothing to load into.
TEST_F(BundleTest, ThreadPoolReadQueuedWhenTheBundleIsReleasedLeavesItsEndToTheMainThread) {
  auto bundle = OpenContent();
  Weak<Object> text = bundle->Load("Assets/C/readme.txt");
  ASSERT_TRUE(text.alive());
  std::shared_ptr<AssetReadRequest> read;
  {
    // The inner scope decides the order: the read is queued and the bundle released while no
    // worker can start, and the closing brace then lets the pool reach the read.
    test::ThreadPoolGate gate;
    read = bundle->LoadAsync("Assets/C/icon.png", AssetKind::Texture);
    bundle.reset();
    EXPECT_FALSE(text.alive());
  }
  while (read->keepWaiting()) std::this_thread::yield();
  EXPECT_FALSE(read->result().alive());
}

// The same with an open: the main thread takes the bundle from a finished
// open, loads from it and drops both; whatever order the pool lets go of its
// part in, the assets end with the main thread's last reference.
TEST_F(BundleTest, ThreadPoolOpenDroppedAfterUseLeavesItsEndToTheMainThread) {
  OpenContent();
  // Repeated because the order in which the worker and the main thread let go differs from run to
  // run.
  for (int round = 0; round < 50; ++round) {
    auto open = Bundle::OpenAsync(file, 64);
    // Spins without yielding, so the main thread goes on right after the open finishes, while the
    // worker may still hold its part.
    while (open->keepWaiting()) {}
    std::shared_ptr<Bundle> bundle = open->result();
    ASSERT_TRUE(bundle);
    Weak<Object> text = bundle->Load("Assets/C/readme.txt");
    bundle.reset();
    ASSERT_TRUE(text.alive());  // the open still holds its result
    open.reset();
    ASSERT_FALSE(text.alive()) << round;
  }
}

TEST_F(BundleTest, ThreadedReadsRacingAnUnloadEndEmptyOrExpired) {
  auto bundle = OpenContent();
  std::vector<std::shared_ptr<AssetReadRequest>> reads;
  for (int i = 0; i < 32; ++i) reads.push_back(bundle->LoadAsync("Assets/C/readme.txt"));
  bundle->UnloadAll();
  // Either outcome of the race passes: a read that came first made an object that the unload
  // expired, and a read that came later found nothing to load from.
  for (auto& read : reads) EXPECT_FALSE(read->result().alive());
}

}  // namespace
}  // namespace brio::engine
