// The code loader: interface images and their result codes, signed game
// code modules loaded from memory, and everything it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <brio/engine/application.h>
#include <brio/engine/code/code_loader.h>
#include <brio/engine/component_class.h>
#include <brio/engine/resources.h>
#include <brio/engine/scene_object.h>
#include <brio/engine/spawn.h>
#include <brio/testing/engine_fixture.h>
#include <brio/testing/log_capture.h>
#include "support/shell.h"
#include "support/signing_keys.h"
#include "support/temp_dir.h"

namespace brio::engine {
namespace {

using testing::HasSubstr;

std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }
std::vector<uint8_t> FileBytes(const std::string& file) { return Bytes(test::ReadFile(file)); }
// The directory is a macro set by the build, so the modules must have been built before the test
// runs.
std::vector<uint8_t> CodeModuleFile(const std::string& name) {
  return FileBytes(std::string(BRIO_CODE_MODULE_DIR) + "/libbrio_code_module_" + name + ".so");
}

// RegisterImage takes the mode as a plain integer, which is also what lets a test pass a mode that
// doesn't exist.
constexpr int32_t kSuperset = static_cast<int32_t>(ImageMode::Superset);

// Throws for an unknown name, so a misspelt interface fails the test at once instead of being
// taken for a refusal.
const InterfaceDescriptor& Provided(std::string_view name) {
  for (const InterfaceDescriptor& interface : ProvidedInterfaces()) {
    if (interface.name == name) return interface;
  }
  throw std::runtime_error("no interface " + std::string(name));
}

// Registers images and loads modules the way a deployment would, with a key pair made for the
// test. The images a module was built against have to be registered first; then the module is
// loaded with its own signature. The helpers sign correctly, so a refusal after them has another
// cause.
class CodeLoaderTest : public test::EngineFixture {
 protected:
  int32_t Register(CodeLoader& into, const InterfaceDescriptor& interface, int32_t mode = kSuperset) {
    std::vector<uint8_t> image = Bytes(WriteInterfaceImage(interface));
    return into.RegisterImage(image, signer.Sign(SignedKind::InterfaceImage, image), mode);
  }
  // Registers the images a deployment of `module` ships, but `except`.
  void RegisterImagesOf(CodeLoader& into, const std::vector<uint8_t>& module, std::string_view except = "") {
    // What to register is read from the module's own record, so the list follows whatever the
    // module was built against.
    for (const InterfaceDescriptor& interface : ReadModuleRecord(module).interfaces) {
      if (interface.name != except) Register(into, interface);
    }
  }
  const CodeModule* Load(CodeLoader& from, const std::vector<uint8_t>& module) {
    return from.LoadModule(module, signer.Sign(SignedKind::CodeModule, module), "probe");
  }

  // The keys come first because the signer and the loader are initialised from them, in order of
  // declaration.
  test::SigningKeys keys;
  SigningKey signer = keys.signer();
  CodeLoader loader{keys.trusted()};
  std::vector<uint8_t> probe = CodeModuleFile("probe");
  test::LogCapture log;
};

TEST_F(CodeLoaderTest, ImagesOfWhatTheProcessProvidesRegisterWithZeroInEitherMode) {
  for (const InterfaceDescriptor& interface : ProvidedInterfaces()) {
    EXPECT_EQ(Register(loader, interface, kSuperset), 0) << interface.name;
    EXPECT_EQ(Register(loader, interface, static_cast<int32_t>(ImageMode::Exact)), 0) << interface.name;
  }
  // Each interface was registered twice, once in each mode, yet counts once: registering it again
  // adds no second entry.
  EXPECT_EQ(loader.registered().size(), ProvidedInterfaces().size());
  EXPECT_TRUE(log.OfType(LogType::Error).empty());
}

TEST_F(CodeLoaderTest, RefusedImagesGetANamedCodeAndALoggedReasonAndStayUnregistered) {
  const InterfaceDescriptor libc = Provided("libc");
  const std::vector<uint8_t> image = Bytes(WriteInterfaceImage(libc));
  auto imageSignature = [&] { return signer.Sign(SignedKind::InterfaceImage, image); };
  struct Case {
    const char* name;
    std::vector<uint8_t> image;
    std::vector<uint8_t> signature;
    int32_t mode;
    ImageResult code;
    const char* logged;
  };
  auto signedText = [&](const std::string& text) {
    std::vector<uint8_t> bytes = Bytes(text);
    return std::make_pair(bytes, signer.Sign(SignedKind::InterfaceImage, bytes));
  };
  auto imageOf = [&](InterfaceDescriptor interface) { return signedText(WriteInterfaceImage(interface)); };
  std::vector<uint8_t> changed = image;
  // Flips one bit near the end, while the case below pairs the result with the signature of the
  // unchanged image.
  changed[changed.size() - 2] ^= 1;
  std::vector<uint8_t> cut = imageSignature();
  // One byte short. A signature that is there but malformed counts as bad, not as missing.
  cut.pop_back();
  // Carries a good signature, so it passes that check and fails on its format.
  auto garbage = signedText("MZ\x90\x00 not an image");
  // Same name and version as the framework in this process. The tag alone differs, and that is
  // enough for a mismatch even in superset mode.
  auto foreign = imageOf({"brio-framework", Provided("brio-framework").version, std::string(64, 'f')});
  auto unknown = imageOf({"libfoo", "1.0", "-"});
  auto newer = imageOf({"libc", "2.999", "-"});
  auto older = imageOf({"libc", "2.17", "-"});
  // Higher than the version in use, but the point is the major number: superset mode doesn't
  // bridge two major versions.
  auto otherMajor = imageOf({"libfmt", "10.0.0", "-"});
  // Each case spoils one thing and keeps the rest valid, so the code returned belongs to that
  // fault. The module's signature is made with the right key over the right bytes and still fails,
  // because the kind of thing signed is part of the signed message.
  const std::vector<Case> cases = {
      {"not signed", image, {}, kSuperset, ImageResult::NotSigned, "it is not signed"},
      {"signed by a stranger", image, keys.stranger().Sign(SignedKind::InterfaceImage, image), kSuperset,
       ImageResult::BadSignature, "does not verify with the package's key"},
      {"a byte changed after signing", changed, imageSignature(), kSuperset, ImageResult::BadSignature, "does not verify"},
      {"a module's signature", image, signer.Sign(SignedKind::CodeModule, image), kSuperset, ImageResult::BadSignature,
       "does not verify"},
      {"a cut signature", image, cut, kSuperset, ImageResult::BadSignature, "does not verify"},
      {"not an image", garbage.first, garbage.second, kSuperset, ImageResult::BadFormat, "unexpected byte"},
      {"an unknown mode", image, imageSignature(), 2, ImageResult::UnsupportedMode, "unknown mode 2"},
      {"an interface nobody provides", unknown.first, unknown.second, kSuperset, ImageResult::UnknownInterface,
       "provides no interface of that name"},
      {"another framework", foreign.first, foreign.second, kSuperset, ImageResult::InterfaceMismatch,
       "built against brio-framework 0.1.0 ffff"},
      {"a newer libc than the running one", newer.first, newer.second, kSuperset, ImageResult::InterfaceMismatch,
       "built against libc 2.999, this player provides libc"},
      {"an older libc, exactly", older.first, older.second, static_cast<int32_t>(ImageMode::Exact),
       ImageResult::InterfaceMismatch, "built against libc 2.17"},
      {"another major version", otherMajor.first, otherMajor.second, kSuperset, ImageResult::InterfaceMismatch,
       "built against libfmt 10.0.0"},
  };
  for (const Case& c : cases) {
    // A new loader each time, so that the check for nothing registered speaks of this case alone.
    CodeLoader fresh(keys.trusted());
    log.Clear();
    EXPECT_EQ(fresh.RegisterImage(c.image, c.signature, c.mode), static_cast<int32_t>(c.code)) << c.name;
    EXPECT_TRUE(fresh.registered().empty()) << c.name;
    ASSERT_EQ(log.OfType(LogType::Error).size(), 1u) << c.name;
    EXPECT_THAT(log.OfType(LogType::Error)[0].text, HasSubstr(c.logged)) << c.name;
  }
  // An older libc is served by a newer one in superset mode.
  EXPECT_EQ(loader.RegisterImage(older.first, older.second, kSuperset), 0);

  // Without a trusted key even a correctly signed image is refused, with a code of its own.
  CodeLoader keyless(std::nullopt);
  EXPECT_EQ(keyless.RegisterImage(image, imageSignature(), kSuperset), static_cast<int32_t>(ImageResult::NoTrustedKey));
}

TEST_F(CodeLoaderTest, EveryResultCodeHasAName) {
  // Pins the numbers as well as the names, so renumbering the codes fails here. A number outside
  // the table, such as 42, is named together with its value.
  const std::vector<std::pair<int32_t, std::string>> names = {
      {0, "Ok"},          {1, "NoTrustedKey"},    {2, "NotSigned"},         {3, "BadSignature"}, {4, "BadFormat"},
      {5, "UnsupportedMode"}, {6, "UnknownInterface"}, {7, "InterfaceMismatch"}, {42, "Unknown(42)"},
  };
  for (const auto& [code, name] : names) EXPECT_EQ(ImageResultName(code), name);
}

TEST_F(CodeLoaderTest, ASignatureMadeByTheOpensslToolVerifies) {
  test::TempDir dir;
  std::vector<uint8_t> image = Bytes(WriteInterfaceImage(Provided("libstdc++")));
  // The signature covers this message, built from the kind and the image, and not the bare image.
  // The tool must be given the same bytes.
  std::vector<uint8_t> message = SignedMessage(SignedKind::InterfaceImage, image);
  test::WriteFile(dir.path() / "message", std::string(message.begin(), message.end()));
  // Needs the openssl command on the machine. The -rawin option hands it the message itself rather
  // than a digest made beforehand. The paths stand in single quotes for the shell.
  ASSERT_EQ(test::Shell("openssl pkeyutl -sign -rawin -inkey '" + keys.privateKey().string() + "' -in '" +
                        dir / "message" + "' -out '" + dir / "signature" + "'"),
            0);
  EXPECT_EQ(loader.RegisterImage(image, FileBytes(dir / "signature"), kSuperset), 0);
}

TEST_F(CodeLoaderTest, AModuleLoadsFromMemoryListsItsTypesInOrderAndItsComponentsWorkByName) {
  // Has to come before the load: a module whose images aren't registered is refused.
  RegisterImagesOf(loader, probe);
  const CodeModule* module = Load(loader, probe);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->build(), "probe-1");
  EXPECT_EQ(module->storage(), LibraryStorage::Memory);
  std::vector<std::string> names;
  std::vector<bool> components;
  for (const ClassInfo* type : module->types()) {
    names.push_back(type->name());
    components.push_back(IsComponentType(*type));
  }
  // The order is part of the check, and the second type isn't a component, so a module may list
  // types of both sorts.
  EXPECT_EQ(names, (std::vector<std::string>{"ProbeEntry", "ProbeSettings", "ProbeHelper"}));
  EXPECT_EQ(components, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(log.Contains("loaded code module probe (build probe-1, 3 types, from memory)"));

  SceneObject* object = SceneObject::Create("Entry");
  // Creation is logged at once with the default greeting. The template below sets the field, and
  // the log then shows the new value, so fields are filled in before the component is told of its
  // creation.
  AttachByName(*object, "ProbeEntry");
  EXPECT_TRUE(log.Contains("probe entry created: hello"));
  Spawn(ParseTemplate("object \"Copy\" {\n  component ProbeEntry { greeting: \"from a template\" }\n}\n", "entry.tmpl"));
  EXPECT_TRUE(log.Contains("probe entry created: from a template"));
  Step();
  // Both components start in this one step: the one attached by name and the one spawned from the
  // template.
  EXPECT_EQ(log.CountContaining("probe entry started by build probe-1"), 2u);

  // The same bytes again are the module already loaded.
  log.Clear();
  // The same pointer comes back and no new load is logged, so loading the same bytes twice doesn't
  // run the module a second time.
  EXPECT_EQ(Load(loader, probe), module);
  EXPECT_FALSE(log.Contains("loaded code module"));
}

TEST_F(CodeLoaderTest, TheTemporaryFileFallbackLoadsTheModuleToo) {
  // Bytes of their own (a trailing byte the loader ignores), so that this is
  // a module of its own rather than the one already loaded.
  std::vector<uint8_t> copy = probe;
  // Added before Load signs the bytes, so the signature covers the extra byte too.
  copy.push_back(0);
  RegisterImagesOf(loader, copy);
  // Chosen before the load, as it decides how the library's bytes are handed to the system.
  loader.set_storage(LibraryStorage::TemporaryFile);
  const CodeModule* module = Load(loader, copy);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(module->storage(), LibraryStorage::TemporaryFile);
}

TEST_F(CodeLoaderTest, RefusedModulesAreLoggedWithTheReasonAndGiveNothing) {
  // Changed in the middle; its case signs the unchanged module, so the signature no longer fits.
  std::vector<uint8_t> changed = probe;
  changed[changed.size() / 2] ^= 0x40;
  // A real shared library without the section that marks a game code module. It and the script
  // below are signed properly, so the signature isn't what refuses them.
  std::vector<uint8_t> plain = FileBytes(std::string(BRIO_TEST_MODULE_DIR) + "/libbrio_test_module_pool_probe.so");
  std::vector<uint8_t> text = Bytes("#!/bin/sh\necho hello\n");
  struct Case {
    const char* name;
    std::vector<uint8_t> module;
    // A function instead of ready bytes, so that a case can sign what it is given, sign something
    // else or return no signature.
    std::function<std::vector<uint8_t>(const std::vector<uint8_t>&)> sign;
    std::string skipImage;  // "*": register none
    const char* reason;
  };
  auto ours = [&](const std::vector<uint8_t>& bytes) { return signer.Sign(SignedKind::CodeModule, bytes); };
  const std::vector<Case> cases = {
      {"not signed", probe, [](const auto&) { return std::vector<uint8_t>{}; }, "", "it is not signed"},
      {"signed by a stranger", probe, [&](const auto& bytes) { return keys.stranger().Sign(SignedKind::CodeModule, bytes); },
       "", "does not verify with the package's key"},
      {"a byte changed after signing", changed, [&](const auto&) { return ours(probe); }, "", "does not verify"},
      {"an image's signature", probe, [&](const auto& bytes) { return signer.Sign(SignedKind::InterfaceImage, bytes); },
       "", "does not verify"},
      {"one image not registered", probe, ours, "libfmt",
       "built against libfmt 9.1.0, whose interface image was not registered (missing or refused)"},
      {"no image registered", probe, ours, "*", "built against brio-framework"},
      {"a plain shared library", plain, ours, "", "has no .brio_module section: it is not a game code module"},
      {"not a library at all", text, ours, "", "not an ELF file"},
  };
  for (const Case& c : cases) {
    CodeLoader fresh(keys.trusted());
    // The images come from the probe's record whatever the case loads, since the plain library and
    // the script have no such record to read.
    if (c.skipImage != "*") RegisterImagesOf(fresh, probe, c.skipImage);
    // Cleared after the registrations, so the single error counted below comes from LoadModule.
    log.Clear();
    EXPECT_EQ(fresh.LoadModule(c.module, c.sign(c.module), "probe"), nullptr) << c.name;
    // One error per refusal, even when no image at all is registered and several interfaces are
    // missing.
    ASSERT_EQ(log.OfType(LogType::Error).size(), 1u) << c.name;
    EXPECT_THAT(log.OfType(LogType::Error)[0].text, HasSubstr("code module probe refused: ")) << c.name;
    EXPECT_THAT(log.OfType(LogType::Error)[0].text, HasSubstr(c.reason)) << c.name;
  }
}

TEST_F(CodeLoaderTest, AModuleBuiltAgainstAnotherFrameworkIsRefusedBeforeItRuns) {
  std::vector<uint8_t> foreign = CodeModuleFile("foreign");
  std::map<std::string, int32_t> codes;
  for (const InterfaceDescriptor& interface : ReadModuleRecord(foreign).interfaces) {
    codes[interface.name] = Register(loader, interface);
  }
  const int32_t mismatch = static_cast<int32_t>(ImageResult::InterfaceMismatch);
  // This module differs from the running process in the framework and the engine only. The
  // libraries it shares with it register normally, so the refusal rests on those two.
  EXPECT_EQ(codes, (std::map<std::string, int32_t>{{"brio-framework", mismatch}, {"brio-engine", mismatch},
                                                   {"libstdc++", 0}, {"libfmt", 0}, {"nlohmann-json", 0}, {"libc", 0}}));
  log.Clear();
  EXPECT_EQ(Load(loader, foreign), nullptr);
  EXPECT_TRUE(log.Contains("built against brio-framework 0.1.0 f0f0f0"));
  EXPECT_TRUE(log.Contains("whose interface image was not registered"));

  // With this build's own images registered, the module's record still differs from them.
  RegisterImagesOf(loader, probe);
  log.Clear();
  EXPECT_EQ(Load(loader, foreign), nullptr);
  EXPECT_TRUE(log.Contains("but the registered interface image describes brio-framework 0.1.0 " +
                           Provided("brio-framework").tag));
  EXPECT_FALSE(log.Contains("loaded code module"));
}

TEST_F(CodeLoaderTest, ThePackageKeyIsTheBuiltInResourceAndItsAbsenceIsSaid) {
  test::TempDir resources;
  // The resources path belongs to the whole process and is put back at the end. An ASSERT in
  // between would return early and skip that, hence the EXPECTs.
  const std::string saved = Application::resourcesPath();
  Application::set_resourcesPath(resources.path());
  std::vector<uint8_t> image = Bytes(WriteInterfaceImage(Provided("libc")));
  std::vector<uint8_t> signature = signer.Sign(SignedKind::InterfaceImage, image);
  struct Case {
    const char* name;
    std::optional<std::string> resource;
    ImageResult code;
    const char* logged;
  };
  // A missing key and an unreadable one return the same code, so the log text is what tells them
  // apart. The last case has no text to look for.
  const std::vector<Case> cases = {
      {"no key", std::nullopt, ImageResult::NoTrustedKey, "the package has no code signing key"},
      {"not a key", "-----BEGIN PUBLIC KEY-----\nnonsense\n-----END PUBLIC KEY-----\n", ImageResult::NoTrustedKey,
       "is no code signing key"},
      {"the package's key", keys.publicPem(), ImageResult::Ok, nullptr},
  };
  for (const Case& c : cases) {
    // Takes away the key left by the case before. Removing a file that isn't there is no error,
    // which covers the first case.
    std::filesystem::remove(resources.path() / "Core/CodeSigningKey.pem");
    if (c.resource) test::WriteFile(resources.path() / "Core/CodeSigningKey.pem", *c.resource);
    log.Clear();
    // Created after the key file is in place and the log is cleared, so a message counts whether
    // it comes from here or from the registration.
    CodeLoader packaged = CodeLoader::WithPackageKey();
    EXPECT_EQ(packaged.RegisterImage(image, signature, kSuperset), static_cast<int32_t>(c.code)) << c.name;
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged)) << c.name;
    }
  }
  Application::set_resourcesPath(saved);
}

}  // namespace
}  // namespace brio::engine
