// Language tables: their file format and its malformed lines, loading on
// first use from real bundles, the language switch that refills every
// localized label in the same frame, missing texts, and formats.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <brio/engine/screen.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/engine/ui/text.h>
#include <brio/ui/byte_reader.h>
#include <brio/ui/localization.h>
#include <brio/ui/localize_text.h>
#include "assets/asset_fixture.h"
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;
using ::testing::UnorderedElementsAre;

// Goes through a byte vector, as the reader takes raw bytes that need not be valid UTF-8. table is
// only the name that warnings carry.
ByteReader::Dictionary Read(const std::string& text, const std::string& table = "T") {
  return ByteReader(std::vector<uint8_t>(text.begin(), text.end())).ReadDictionary(table);
}

TEST(ByteReaderTest, ReadsKeysAndTextsByTheTableFormat) {
  struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  const std::vector<Case> cases = {
      {"a=1\na=2\n", {{"a", "2"}}},                                // the later line wins
      {"greet = Hello\\nWorld \n", {{"greet", "Hello\nWorld"}}},   // "\n" as written becomes a break
      {"eq=a=b\n", {{"eq", "a=b"}}},                               // the second '=' belongs to the text
      {"// note=x\n\n\t\tindented=yes\n", {{"indented", "yes"}}},  // comments; control characters lead in
      {"x=1\r\ny=2\r\n", {{"x", "1"}, {"y", "2"}}},                // CR LF as LF
      {"x=1\ry=2", {{"x", "1"}, {"y", "2"}}},                      // CR alone, no end of line at the end
      {"\xE3\x80\x80title\xE3\x80\x80=\xC2\xA0\xE6\xA0\x87\xE9\xA2\x98\xC2\xA0\n",
       {{"title", "标题"}}},  // Unicode spaces trimmed
      {"ar=مرحبا بالعالم\nemoji=🎉 ok 👍🏽\nzh=你好，世界\n",
       {{"ar", "مرحبا بالعالم"}, {"emoji", "🎉 ok 👍🏽"}, {"zh", "你好，世界"}}},
  };
  for (const Case& c : cases) {
    ByteReader::Dictionary read = Read(c.text);
    // Whole dictionaries are compared, so an entry too many fails as well as a missing one.
    ByteReader::Dictionary wanted(c.entries.begin(), c.entries.end());
    EXPECT_EQ(read, wanted) << c.text;
  }
}

TEST(ByteReaderTest, MalformedLinesAreReportedWithTableAndLineAndSkipped) {
  LogCapture log;
  ByteReader::Dictionary read =
      Read("good=1\n=no key\nno text=\n   =   \nno equals\r\n\n\nbad=\xff\xfe\nlast=ok", "UI.txt");
  EXPECT_THAT(read, UnorderedElementsAre(Pair("good", "1"), Pair("last", "ok")));
  std::vector<std::string> warnings;
  for (const LogRecord& record : log.OfType(engine::LogType::Warning)) warnings.push_back(record.text);
  EXPECT_THAT(warnings, ElementsAre("Language table UI.txt line 2 has no key and text around '=', skipped ",
                                    "Language table UI.txt line 3 has no key and text around '=', skipped ",
                                    "Language table UI.txt line 4 has no key and text around '=', skipped ",
                                    "Language table UI.txt line 5 has no key and text around '=', skipped ",
                                    "Language table UI.txt line 8 is not UTF-8, skipped "));
}

// ReadLine(false) hands out empty lines, while the default passes over them: after the first empty
// result the next call skips the second CR LF and returns "two". At the end the result is nullopt,
// which keeps it distinct from an empty line.
TEST(ByteReaderTest, LinesComeDecodedOneByOne) {
  std::string text = "one\r\n\r\ntwo\n\xff";
  ByteReader reader(std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(reader.ReadLine(false), "one");
  EXPECT_EQ(reader.ReadLine(false), "");  // the LF of the CR LF
  EXPECT_EQ(reader.ReadLine(), "two");
  // "one", an empty line and "two" are the first three lines; with the end of "two" consumed, the
  // number is that of the line still to be read.
  EXPECT_EQ(reader.lineNumber(), 4);
  EXPECT_EQ(reader.ReadLine(), "\xEF\xBF\xBD");  // not UTF-8: U+FFFD
  EXPECT_FALSE(reader.canRead());
  EXPECT_EQ(reader.ReadLine(), std::nullopt);
}

// Packs the same two tables, UI and Shop, in two languages into real bundles, so a label's text
// comes by way of the manifest, a bundle and the table reader. The keys match across the
// languages, so a switch can change every label.
class LocalizationTest : public AssetTest {
 protected:
  LocalizationTest() {
    engine::Screen::set_size(1000, 1000);
    // The language is static and outlives a test. Setting it here gives each test the default
    // root, whose texts are those of ZH below, and no tables loaded yet.
    Localization::SetLang(Localization::kDefaultRoot);
    Add("Assets/Content/Languages/ZH/UI.txt", "title=开始游戏\ngreeting=<b>你好</b>，{0}！\nfarewell=再见 👋\n");
    Add("Assets/Content/Languages/ZH/Shop.txt", "buy=购买\n");
    Add("Assets/Content/Languages/AR/UI.txt", "title=ابدأ اللعبة\ngreeting=<b>مرحبا</b> {0}\nfarewell=مع السلامة 🌙\n");
    Add("Assets/Content/Languages/AR/Shop.txt", "buy=اشتر\n");
    // The order is fixed: files are added, then built into bundles, then the manifest is loaded,
    // without which no table could be found.
    Build();
    EXPECT_TRUE(LoadManifestNow());
  }
  // Puts the default language back, so that a test which switched to AR does not pass its state
  // on.
  void TearDown() override {
    AssetTest::TearDown();
    Localization::SetLang(Localization::kDefaultRoot);
  }
  // Spawns both kinds of label, plain and rich, over two tables. "Later" starts inactive, so it is
  // not filled until a test activates it. The result is also kept in root, which TextAt reads.
  engine::SceneObject* Screen() {
    root = engine::Spawn(engine::ParseTemplate(R"(object "Screen" {
      component RectTransform { }
      component Canvas { }
      object "Panel" {
        object "Title" { component RectTransform { } component Text { } component LocalizeText { type: "UI", key: "title" } }
        object "Bye" { component RectTransform { } component RichText { } component LocalizeTextPro { type: "UI", key: "farewell" } }
        object "Buy" { component RectTransform { } component RichText { } component LocalizeTextPro { type: "Shop", key: "buy" } }
        object "Later" { active: false component RectTransform { } component Text { } component LocalizeText { type: "UI", key: "title" } }
      }
    })",
                                               "screen.tmpl"));
    return root;
  }
  // The path is relative to the screen and leaves out its name. It must lead to an object with a
  // Text or a RichText, and Screen() must have been called, as neither is checked.
  std::string TextAt(const std::string& path) const {
    auto& object = root->transform().Find(path)->sceneObject();
    if (auto* text = object.Find<engine::Text>()) return text->text;
    return object.Find<engine::RichText>()->text;
  }
  engine::SceneObject* root = nullptr;
};

TEST_F(LocalizationTest, TablesLoadOnFirstUseAndALanguageSwitchRefillsEveryTextInTheSameFrame) {
  // No table may be loaded before the first label asks; the size of 2 below then shows that three
  // active labels share two tables.
  EXPECT_TRUE(Localization::name2lang().empty());
  Screen();
  EXPECT_EQ(TextAt("Panel/Title"), "开始游戏");
  EXPECT_EQ(TextAt("Panel/Bye"), "再见 👋");
  EXPECT_EQ(TextAt("Panel/Buy"), "购买");
  EXPECT_EQ(Localization::name2lang().size(), 2u);
  Step();
  // Only this call separates the old texts from the new ones. A refill put off to the next step
  // would fail the checks that follow.
  Localization::SetLang("Assets/Content/Languages/AR");
  // No frame in between: every label on screen shows the new language already.
  EXPECT_EQ(TextAt("Panel/Title"), "ابدأ اللعبة");
  EXPECT_EQ(TextAt("Panel/Bye"), "مع السلامة 🌙");
  EXPECT_EQ(TextAt("Panel/Buy"), "اشتر");
  // A label that appears later shows the language of that moment.
  root->transform().Find("Panel/Later")->sceneObject().set_ownActive(true);
  EXPECT_EQ(TextAt("Panel/Later"), "ابدأ اللعبة");
  // A destroyed label no longer listens.
  engine::DestroyNow(&root->transform().Find("Panel/Buy")->sceneObject());
  Localization::SetLang(Localization::kDefaultRoot);
  EXPECT_EQ(TextAt("Panel/Title"), "开始游戏");
  // Of the four labels "Buy" is destroyed, which leaves "Title", "Bye" and "Later"; the last
  // counts because it has been activated.
  EXPECT_EQ(Localization::onLocalize().listenerCount(), 3u);
}

TEST_F(LocalizationTest, MissingTablesAndKeysGiveNothingAndTheLabelReportsWhere) {
  // Here the table exists and only the key is missing; the next lookup lacks the table itself.
  // Both give an empty text.
  EXPECT_EQ(Localization::Get("UI", "nothing"), "");
  LogCapture log;
  EXPECT_EQ(Localization::Get("Missing", "title"), "");
  EXPECT_TRUE(Localization::name2lang().contains("Missing"));  // remembered as empty
  // Drops what the first lookup logged, so that the check below concerns the second one alone.
  log.Clear();
  EXPECT_EQ(Localization::Get("Missing", "title"), "");
  EXPECT_FALSE(log.Contains("Asset not found"));  // not asked again until the language changes
  Screen();
  auto* title = root->transform().Find("Panel/Title")->sceneObject().Find<LocalizeText>();
  // Changing the key does not refill the label by itself here, so Localize is called. The old
  // title must vanish, not stay on screen, and the message gives table, key and the object's path
  // from the root "Screen".
  title->key = "untitled";
  title->Localize();
  EXPECT_EQ(TextAt("Panel/Title"), "");
  EXPECT_TRUE(
      log.Contains("Localization [<color=red>UI</color> - <color=red>untitled</color>] not found, path: "
                   "<color=green>Screen/Panel/Title</color>"));
}

TEST_F(LocalizationTest, FormatsAndTheRichLabelsPostStep) {
  EXPECT_EQ(Localization::Format("UI", "greeting", std::vector<std::any>{std::string("小明")}), "<b>你好</b>，小明！");
  LogCapture log;
  // Without arguments {0} stays in the text, so a wrong call shows on screen as well as in the
  // log.
  EXPECT_EQ(Localization::Format("UI", "greeting", {}), "<b>你好</b>，{0}！");  // reported, shown as it stands
  EXPECT_TRUE(log.Contains("no argument 0"));
  Screen();
  auto* bye = root->transform().Find("Panel/Bye")->sceneObject().Find<LocalizeTextPro>();
  // The hook gets the text found in the table and returns what the label shows. The label was
  // already filled when it was spawned, so Localize has to run again for the hook to take effect.
  bye->onPostLocalize = [](const std::string& text) { return "<color=#ffcc00ff>" + text + "</color>"; };
  bye->Localize();
  EXPECT_EQ(TextAt("Panel/Bye"), "<color=#ffcc00ff>再见 👋</color>");
  // The rich label reads its markup once, as its renderer and a typewriter will.
  auto* label = root->transform().Find("Panel/Bye")->sceneObject().Find<engine::RichText>();
  // PlainText leaves out the colour tags the hook added, and balanced() confirms that each opened
  // tag was closed.
  EXPECT_EQ(label->markup().PlainText(), "再见 👋");
  EXPECT_TRUE(label->markup().balanced());
}

}  // namespace
}  // namespace brio::test
