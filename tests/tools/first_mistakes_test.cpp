// The mistakes a game team makes in its first hour, and the message each
// gives: what went wrong and what to do, where the mistake is made (at
// build time where brio-build can tell).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <brio/assets/sys_asset.h>
#include <brio/core/host_start.h>
#include <brio/engine/application.h>
#include <brio/engine/resources.h>
#include <brio/engine/spawn.h>
#include <brio/engine/template.h>
#include <brio/launcher/mgr_upgrade.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>
#include "content_fixture.h"
#include "support/error_message.h"
#include "support/shell.h"
#include "support/signing_keys.h"
#include "support/temp_dir.h"
#include "tools/build/framework_resources.h"

namespace brio::build {
namespace {

namespace fs = std::filesystem;
using brio::test::ErrorMessage;
using brio::test::LogCapture;
using brio::test::TempDir;
using brio::test::WriteFile;

// The module that RunToolWithModule hands to the tool. The cases with ProbeEntri and greting rely
// on it defining a component ProbeEntry with a serialised field greeting.
const fs::path kProbe = fs::path(BRIO_CODE_MODULE_DIR) / "libbrio_code_module_probe.so";

// One object serves every case of the table below, so whatever a case leaves behind is met by the
// next unless the loop clears it. The members are public because the cases reach them through a
// FirstMistakes&, and a test body belongs to a class derived from this one, which could not use
// protected members through a base reference.
class FirstMistakes : public brio::test::EngineFixture {
 public:
  // The cache is emptied first so that no template loaded by an earlier test answers for a folder
  // this test sets up.
  FirstMistakes() {
    engine::Resources::ClearCache();
    content.Put("Assets/Content/Core/Start.txt", "start");
  }
  // Undoes the process-wide settings the cases change. The members outlive this body, so saved_
  // can still be read here. The cache goes after the paths are back, so that nothing loaded from
  // this test's package is served to the next one.
  ~FirstMistakes() override {
    engine::Engine::Reset();
    engine::Application::set_resourcesPath(saved_.resources);
    engine::Application::set_streamingAssetsPath(saved_.streaming);
    engine::Application::set_persistentDataPath(saved_.persistent);
    engine::Resources::ClearCache();
    engine::EngineLog::SetConsoleLevel(engine::LogType::Warning);
  }

  // Every log message, one a line.
  static std::string Logged(const LogCapture& log) {
    std::string text;
    // Keeps records of every type in the order they came, so a case can look for its message among
    // others without knowing its level.
    for (const auto& record : log.records()) text += record.text + "\n";
    return text;
  }
  // Builds the content with the tool, as a team does; its output and error output.
  std::string RunTool(const std::string& arguments = "") {
    // The single quotes keep a folder path with spaces in one argument. popen reads only standard
    // output, so 2>&1 is needed for error messages to reach the comparison.
    std::string command = std::string(BRIO_BUILD_TOOL) + " --source '" + content.source().string() + "' --out '" +
                          content.out().string() + "' " + arguments + " 2>&1";
    return Output(command);
  }
  // The same with the probe game module packed and signed, so that its types are known.
  std::string RunToolWithModule() {
    // The key goes along because the module is packed into the content signed. Both options travel
    // through the arguments of RunTool, so the command is otherwise the same.
    return RunTool("--module '" + kProbe.string() + "' --sign-key '" + keys.privateKey().string() + "'");
  }
  // Runs the command through the shell and waits for it when the pipe closes. The exit status is
  // dropped: the cases judge only what the team gets to read, so a warning and a failed build are
  // handled alike.
  static std::string Output(const std::string& command) {
    std::string text;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[4096];
    // Appends by the count fread returns, not up to a terminating zero; a count of 0 ends the
    // loop.
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    return text;
  }
  // The package built in-process, with the framework's resources, in use.
  void UsePackage() {
    // The order matters: Build adds the framework's resources only if their folder is already set,
    // and StartHost looks for the package folders that Build has just written. A case must
    // therefore put its own files into the content before it calls UsePackage.
    content.frameworkResources = fs::path(BRIO_SOURCE_DIR) / "resources";
    content.Build();
    StartHost({.persistentData = temp.path() / "persistent", .package = content.out(), .logFile = false});
  }

  TempDir temp;
  test::ContentFixture content;
  brio::test::SigningKeys keys;

 private:
  // The initialisers read the paths while the fixture is being constructed, before its constructor
  // body and before a case can change them.
  struct Saved {
    std::string resources = engine::Application::resourcesPath();
    std::string streaming = engine::Application::streamingAssetsPath();
    std::string persistent = engine::Application::persistentDataPath();
  } saved_;
};

TEST_F(FirstMistakes, EachSaysWhatWentWrongAndWhatToDo) {
  // What make returns depends on where the mistake shows: the text of an exception, the captured
  // log, or the output of the tool. message is a fragment of it, so paths of temporary folders can
  // be left out.
  struct Case {
    const char* mistake;
    std::function<std::string(FirstMistakes&)> make;  // makes it; what the team gets to read
    std::string message;
  };
  const std::vector<Case> cases = {
      {"a service before the resources folder is set",
       [](FirstMistakes&) {
         engine::Application::set_resourcesPath("");
         return ErrorMessage([] { SysAsset::Instance(); });
       },
       "there is no built-in template \"Core/SysAsset\": the resources folder is not set; call "
       "brio::engine::Application::set_resourcesPath(folder) (or brio::StartHost) with the Resources folder brio-build wrote"},
      {"a resources folder without the framework's templates",
       [](FirstMistakes& t) {
         // Nothing creates this folder, so the path is set but the template is not found, unlike
         // the case before, where the path itself is empty.
         engine::Application::set_resourcesPath(t.temp / "Resources");
         return ErrorMessage([] { SysAsset::Instance(); });
       },
       "(no Core/SysAsset.tmpl there); build the content with brio-build, which adds the framework's built-in resources"},
      {"an asset path under a folder that is not in the content",
       [](FirstMistakes& t) {
         // The manifest has to be loaded before the wrong path is asked for; otherwise the failure
         // would be about the manifest and not about the folder "Cor". The capture starts after
         // that, so it holds only what the request logs.
         t.UsePackage();
         bool loaded = false;
         SysAsset::Instance()->LoadManifest([&loaded](bool) { loaded = true; });
         StepUntilSettled();
         LogCapture log;
         EXPECT_TRUE(loaded);
         SysAsset::Instance()->LoadAsset("Assets/Content/Cor/Start.txt");
         return Logged(log);
       },
       "for \"Assets/Content/Cor/Start.txt\": the manifest has no bundle for the folder \"Assets/Content/Cor\"; check "
       "the path, or build that folder into the content"},
      {"a persistent folder that cannot be made",
       [](FirstMistakes& t) {
         // A plain file stands where a parent folder is needed, so creating "file/run" fails with
         // "Not a directory".
         WriteFile(t.temp.path() / "file", "x");
         return ErrorMessage([&t] { StartHost({.persistentData = t.temp.path() / "file/run"}); });
       },
       "could not be created: Not a directory; give a writable folder"},
      {"a template field typo, at run time",
       [](FirstMistakes&) {
         LogCapture log;
         // The position 2:31 is that of the value: in the second line "expir" starts at column 24,
         // its colon is at 29 and the 5 at 31.
         engine::Spawn(engine::ParseTemplate("object \"S\" {\n  component SysAsset { expir: 5 }\n}\n", "S.tmpl"));
         return Logged(log);
       },
       "S.tmpl:2:31: SysAsset has no serialised field expir (did you mean expire?); it is ignored"},
      {"the same typo, at build time",
       [](FirstMistakes& t) {
         // The same object text as a game resource, so the position is again 2:31, but now the
         // tool finds it before any game runs.
         t.content.Put("Resources/Core/SysAsset.tmpl", "object \"SysAsset\" {\n  component SysAsset { expir: 5 }\n}\n");
         return t.RunTool();
       },
       "Core/SysAsset.tmpl:2:31: SysAsset has no serialised field expir (did you mean expire?)"},
      {"a misspelt component type, with the game module given",
       [](FirstMistakes& t) {
         // The suggestion ProbeEntry can only come from the module's list of types. Column 3 is
         // where the word "component" starts, after two spaces.
         t.content.Put("Assets/Content/Core/Entry.tmpl", "object \"Entry\" {\n  component ProbeEntri { }\n}\n");
         return t.RunToolWithModule();
       },
       "Entry.tmpl:2:3: unknown component type 'ProbeEntri' (did you mean ProbeEntry?): neither the framework nor the "
       "game modules define it"},
      {"a misspelt field of a game module's type",
       [](FirstMistakes& t) {
         t.content.Put("Assets/Content/Core/Entry.tmpl", "object \"Entry\" {\n  component ProbeEntry { greting: \"hi\" }\n}\n");
         return t.RunToolWithModule();
       },
       "ProbeEntry has no serialised field greting (did you mean greeting?)"},
      {"a game type without its module",
       [](FirstMistakes& t) {
         // The type is spelt correctly here. Without the module the tool cannot know that, so the
         // expected line is a warning that names --module.
         t.content.Put("Assets/Content/Core/Entry.tmpl", "object \"Entry\" {\n  component ProbeEntry { }\n}\n");
         return t.RunTool();
       },
       "warning   Assets/Content/Core/Entry.tmpl:2:3: unknown component type 'ProbeEntry': not the framework's, and no "
       "game module given with --module lists its types"},
      {"a folder name with a space",
       [](FirstMistakes& t) {
         t.content.Put("Assets/Content/Main Menu/Title.txt", "t");
         return t.RunTool();
       },
       "Main Menu: the folder name \"Main Menu\" holds a space; other systems may refuse or change it"},
      {"a folder name with an accent",
       [](FirstMistakes& t) {
         // An accented letter can be stored as one code point or as a letter and a combining
         // accent, so the same name may differ in bytes between systems.
         t.content.Put("Assets/Content/Música/Theme.txt", "t");
         return t.RunTool();
       },
       "the folder name \"Música\" holds characters outside ASCII, which file systems store in different forms"},
      {"a file name a widespread system refuses",
       [](FirstMistakes& t) {
         // Linux accepts '?' in a file name, so the file can be made here and the tool gets to see
         // it.
         t.content.Put("Assets/Content/Core/What?.txt", "t");
         return t.RunTool();
       },
       "the file name \"What?.txt\" holds '?', which some file systems refuse"},
      {"a source folder that does not exist",
       [](FirstMistakes& t) {
         // Calls the tool directly because RunTool would pass the existing source folder.
         return Output(std::string(BRIO_BUILD_TOOL) + " --source '" + (t.temp / "contnet") + "' --out '" +
                       (t.temp / "out") + "' 2>&1");
       },
       "contnet: the content folder does not exist"},
      {"an extension brio-build does not know",
       [](FirstMistakes& t) {
         // The expected text stops after the first known kind, so the case does not depend on the
         // rest of the list.
         t.content.Put("Assets/Content/Core/Logo.webp", "RIFF");
         return t.RunTool();
       },
       "Logo.webp: unknown asset kind \".webp\"; the known kinds are .tmpl (Template), "},
      {"a package folder that is not one",
       [](FirstMistakes& t) { return ErrorMessage([&t] { FindPackageFolders(t.temp.path()); }); },
       "not a package folder: give the folder brio-build wrote (--out, holding StreamingAssets/AB and Resources) or "
       "its StreamingAssets folder (holding AB)"},
      {"a server chosen at run time",
       [](FirstMistakes& t) {
         // The game's own template takes the place of the framework's in the build, so there is a
         // cdn for UseServer to replace and the log can name both addresses.
         t.content.Put("Resources/Core/MgrUpgrade.tmpl",
                       "object \"MgrUpgrade\" {\n  component MgrUpgrade { cdn: \"http://127.0.0.1:8080\" }\n}\n");
         t.UsePackage();
         LogCapture log;
         MgrUpgrade::Instance()->UseServer("http://127.0.0.1:41234");
         return Logged(log);
       },
       "Root http://127.0.0.1:41234/StreamingAssets/AB (in place of the template's \"http://127.0.0.1:8080\")"},
      {"the framework's update template left as it is",
       [](FirstMistakes& t) {
         t.UsePackage();
         // Capturing starts before the first Instance() call, since the message is logged while
         // the service is created.
         LogCapture log;
         MgrUpgrade::Instance();
         return Logged(log);
       },
       "MgrUpgrade: no content server: the built-in template \"Core/MgrUpgrade\" sets no cdn; give the game's content "
       "its own Resources/Core/MgrUpgrade.tmpl"},
      {"a loop that ends before a load has",
       [](FirstMistakes& t) {
         t.UsePackage();
         SysAsset::Instance()->LoadAssetAsync("Assets/Content/Core/Start.txt", [](const AssetLoadResult&) {});
         LogCapture log;
         engine::Engine::Step(brio::test::kStep);  // the callback comes a frame later at the earliest
         // Quitting after a single step leaves the load unfinished, and it is this call that
         // reports it.
         engine::Engine::NotifyQuit();
         return Logged(log);
       },
       "SysAsset: 1 asynchronous load still pending at quit; their callbacks will not run"},
      {"a test that steps too few frames",
       [](FirstMistakes& t) {
         t.UsePackage();
         SysAsset::Instance()->LoadAssetAsync("Assets/Content/Core/Start.txt", [](const AssetLoadResult&) {});
         // With a limit of one frame the load cannot end; the result's pending text names what was
         // still awaited, so no log is needed.
         return brio::test::StepUntilSettled(1).pending;
       },
       "1 asset load"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mistake);
    // Resetting the engine makes the next Instance() create its service anew, and clearing the
    // cache makes it read its template anew. Without both, a case would see the services and
    // templates of the one before.
    engine::Engine::Reset();
    engine::Resources::ClearCache();
    // Removes the faulty files and the package of the last case; a bad name left in the content
    // would show up in later builds. temp and the application's paths are not reset, so a case
    // that depends on them sets them itself.
    fs::remove_all(content.source());
    fs::remove_all(content.out());
    content.Put("Assets/Content/Core/Start.txt", "start");
    EXPECT_THAT(c.make(*this), testing::HasSubstr(c.message));
  }
}

}  // namespace
}  // namespace brio::build
