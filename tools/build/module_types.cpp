/*
 * Signs each game module and its interface images with the build's key and loads them into this
 * process through the engine's code loader. A module the loader refuses does not stop the build:
 * the errors logged meanwhile become a warning, and the result is marked incomplete.
 */
#include "tools/build/module_types.h"

#include <mutex>

#include <brio/engine/code/code_loader.h>
#include <brio/engine/code/code_signature.h>
#include <brio/engine/code/interface.h>
#include <brio/engine/code/module_record.h>
#include <brio/engine/log.h>
#include "tools/build/output_files.h"

namespace brio::build {
namespace fs = std::filesystem;
namespace {

// The loader says why it refuses in the engine's log: keep its errors.
class RefusalCapture {
 public:
  // The callback uses mutex_ and text_, so both must stay declared before id_, whose initializer
  // subscribes.
  RefusalCapture()
      : id_(engine::EngineLog::Subscribe([this](const std::string& text, const std::string&, engine::LogType type) {
          if (type != engine::LogType::Error) return;
          std::lock_guard lock(mutex_);
          text_ += (text_.empty() ? "" : "; ") + text;
        })) {}
  ~RefusalCapture() { engine::EngineLog::Unsubscribe(id_); }
  // The callback holds this object's address, and a copy would unsubscribe the same id a second
  // time.
  RefusalCapture(const RefusalCapture&) = delete;
  RefusalCapture& operator=(const RefusalCapture&) = delete;

  std::string Take() {
    std::lock_guard lock(mutex_);
    // Empties the text, so the next refused module does not repeat these errors.
    return std::exchange(text_, {});
  }

 private:
  std::mutex mutex_;
  std::string text_;
  int64_t id_;
};

}  // namespace

ModuleTypes ListModuleTypes(const std::vector<fs::path>& modules, const fs::path& signingKey) {
  ModuleTypes result;
  // Returns before the key is read, so a build without modules needs no signing key.
  if (modules.empty()) return result;
  engine::SigningKey key = engine::SigningKey::FromPemFile(signingKey);
  // The verifying key is the public half of the signing key, so it matches the signatures made
  // below.
  engine::CodeLoader loader(engine::VerifyKey::FromPem(key.PublicKeyPem()));
  result.complete = true;
  RefusalCapture refusals;
  for (const fs::path& module : modules) {
    std::vector<uint8_t> bytes = ReadWholeFile(module);
    // A module's interface images are registered before the module itself is loaded.
    for (const engine::InterfaceDescriptor& interface : engine::ReadModuleRecord(bytes).interfaces) {
      std::string text = engine::WriteInterfaceImage(interface);
      std::vector<uint8_t> image(text.begin(), text.end());
      loader.RegisterImage(image, key.Sign(engine::SignedKind::InterfaceImage, image), 0);
    }
    if (loader.LoadModule(bytes, key.Sign(engine::SignedKind::CodeModule, bytes), module.filename().string()) == nullptr) {
      result.complete = false;
      result.warnings.push_back(module.string() + ": its types cannot be listed here (" + refusals.Take() +
                                "), so the templates' component types are checked against the framework's only");
    }
  }
  return result;
}

}  // namespace brio::build
