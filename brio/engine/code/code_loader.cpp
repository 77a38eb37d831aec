/*
 * Admits downloaded code in two steps: interface images are checked and recorded in the loader,
 * then a module is loaded only if each interface in its own record equals a recorded one. Both
 * steps begin with Distrust, so bytes are parsed only after their signature has verified. Images
 * therefore have to be registered before LoadModule is called on the same loader. Inside, Load
 * reports a refusal by throwing, and LoadModule turns that into a log line and null.
 */
#include <brio/engine/code/code_loader.h>

#include <dlfcn.h>
#include <gnu/libc-version.h>

#include <algorithm>
#include <memory>

#include <brio/engine/code/compiled_interfaces.h>
#include <brio/engine/code/module_entry.h>
#include <brio/engine/error.h>
#include <brio/engine/log.h>
#include <brio/engine/resources.h>

namespace brio::engine {
namespace {

void LogError(const std::string& message) { EngineLog::Write(LogType::Error, message); }

std::string Describe(const InterfaceDescriptor& interface) {
  return interface.name + " " + interface.version + (interface.tag == "-" ? "" : " " + interface.tag);
}

// Modules of the process by their verified signature (with the key that
// verified it): the same bytes always carry the same signature, other bytes
// never can. Never unloaded: the reflection tables point into their code.
std::map<std::string, std::unique_ptr<CodeModule>>& LoadedModules() {
  // Built on first use and shared by all loaders. Each module is held by pointer, so the addresses
  // LoadModule hands out stay the same as the map grows.
  static std::map<std::string, std::unique_ptr<CodeModule>> modules;
  return modules;
}

}  // namespace

void ModuleTypes::List(const ClassInfo& type) {
  // Types are compared by address, so listing the same ClassInfo twice keeps its first position
  // and adds nothing.
  for (const ClassInfo* listed : types_) {
    if (listed == &type) return;
  }
  types_.push_back(&type);
}

std::string ImageResultName(int32_t code) {
  // The enum has a fixed underlying type, so casting any int32_t is well defined. A number without
  // a case leaves the switch: 42 becomes "Unknown(42)".
  switch (static_cast<ImageResult>(code)) {
    case ImageResult::Ok: return "Ok";
    case ImageResult::NoTrustedKey: return "NoTrustedKey";
    case ImageResult::NotSigned: return "NotSigned";
    case ImageResult::BadSignature: return "BadSignature";
    case ImageResult::BadFormat: return "BadFormat";
    case ImageResult::UnsupportedMode: return "UnsupportedMode";
    case ImageResult::UnknownInterface: return "UnknownInterface";
    case ImageResult::InterfaceMismatch: return "InterfaceMismatch";
  }
  return "Unknown(" + std::to_string(code) + ")";
}

const std::vector<InterfaceDescriptor>& ProvidedInterfaces() {
  // The list is built once, on the first call, and callers may keep the reference for the life of
  // the process.
  static const std::vector<InterfaceDescriptor> provided = [] {
    std::vector<InterfaceDescriptor> interfaces;
    static constexpr detail::FixedText compiled = detail::CompiledInterfaces();
    for (std::string_view line : DescriptorLines(compiled.view())) interfaces.push_back(ParseInterfaceLine(line));
    for (InterfaceDescriptor& interface : interfaces) {
      // The C library is the one running, which may be newer than the one
      // libbrio was compiled with.
      if (interface.name == "libc") interface.version = gnu_get_libc_version();
    }
    return interfaces;
  }();
  return provided;
}

std::vector<std::string> InterfaceNames() {
  std::vector<std::string> names;
  for (const InterfaceDescriptor& interface : ProvidedInterfaces()) names.push_back(interface.name);
  return names;
}

CodeLoader::CodeLoader(std::optional<VerifyKey> key) : key_(std::move(key)) {
  // Distrust returns this text with NoTrustedKey; WithPackageKey replaces it with a more exact
  // reason.
  if (!key_) keyProblem_ = "no code signing key was given";
}

CodeLoader CodeLoader::WithPackageKey() {
  const std::string where = "the built-in resource \"" + std::string(kKeyResource) + "\"";
  std::optional<std::vector<uint8_t>> pem = Resources::LoadBytes(kKeyResource);
  std::string problem;
  std::optional<VerifyKey> key;
  if (!pem) {
    problem = "the package has no code signing key (" + where + ")";
  } else {
    try {
      key = VerifyKey::FromPem(std::string_view(reinterpret_cast<const char*>(pem->data()), pem->size()));
    } catch (const Error& error) {
      problem = where + " is no code signing key: " + error.what();
    }
  }
  // After either failure above, key is still empty, so the loader is created all the same and
  // refuses each asset with the stored problem.
  CodeLoader loader(std::move(key));
  if (!problem.empty()) {
    loader.keyProblem_ = problem;
    LogError(problem + "; downloaded code will not be loaded");
  }
  return loader;
}

// The order matters: key_ must be known to exist before it is used, and an empty signature is told
// apart from a wrong one. A signature of the wrong length fails in Verify and so counts as
// BadSignature.
std::pair<ImageResult, std::string> CodeLoader::Distrust(SignedKind kind, std::span<const uint8_t> bytes,
                                                         std::span<const uint8_t> signature) const {
  if (!key_) return {ImageResult::NoTrustedKey, keyProblem_};
  if (signature.empty()) return {ImageResult::NotSigned, "it is not signed"};
  if (!key_->Verify(kind, bytes, signature)) {
    return {ImageResult::BadSignature, "its signature does not verify with the package's key " + key_->Fingerprint() +
                                           " (signed with another key, or changed since)"};
  }
  return {ImageResult::Ok, ""};
}

int32_t CodeLoader::RegisterImage(std::span<const uint8_t> image, std::span<const uint8_t> signature, int32_t mode) {
  return static_cast<int32_t>(Register(image, signature, mode));
}

ImageResult CodeLoader::Register(std::span<const uint8_t> image, std::span<const uint8_t> signature, int32_t mode) {
  auto [trust, why] = Distrust(SignedKind::InterfaceImage, image, signature);
  if (trust != ImageResult::Ok) {
    LogError("interface image refused: " + why);
    return trust;
  }
  InterfaceDescriptor needed;
  try {
    needed = ReadInterfaceImage(image);
  } catch (const Error& error) {
    LogError(std::string("interface image refused: ") + error.what());
    return ImageResult::BadFormat;
  }
  // The mode is checked after parsing so that the message can name the image, and before the
  // number is cast to ImageMode below.
  if (!IsImageMode(mode)) {
    LogError("interface image " + needed.name + " refused: unknown mode " + std::to_string(mode));
    return ImageResult::UnsupportedMode;
  }
  const std::vector<InterfaceDescriptor>& provided = ProvidedInterfaces();
  auto have = std::find_if(provided.begin(), provided.end(), [&](const auto& p) { return p.name == needed.name; });
  if (have == provided.end()) {
    LogError("interface image " + needed.name + " refused: this player provides no interface of that name");
    return ImageResult::UnknownInterface;
  }
  if (!Serves(*have, needed, static_cast<ImageMode>(mode))) {
    LogError("interface image refused: the game code was built against " + Describe(needed) + ", this player provides " +
             Describe(*have));
    return ImageResult::InterfaceMismatch;
  }
  // Stores what the game was built against, not what this process provides, because Load compares
  // it for equality with the module's record. The two may differ when Serves accepts a version
  // that is not identical. Registering the same name again replaces the earlier entry.
  registered_[needed.name] = needed;
  return ImageResult::Ok;
}

const CodeModule* CodeLoader::LoadModule(std::span<const uint8_t> bytes, std::span<const uint8_t> signature,
                                         std::string_view name) {
  std::string label(name);
  try {
    return Load(bytes, signature, label);
  } catch (const std::exception& error) {
    LogError("code module " + label + " refused: " + error.what());
    return nullptr;
  }
}

const CodeModule* CodeLoader::Load(std::span<const uint8_t> bytes, std::span<const uint8_t> signature,
                                   const std::string& name) {
  // Nothing in the bytes is read before this passes. It also guarantees that key_ is set for the
  // identity further down.
  if (auto [trust, why] = Distrust(SignedKind::CodeModule, bytes, signature); trust != ImageResult::Ok) throw Error(why);
  ModuleRecord record = ReadModuleRecord(bytes);
  // The entry is called through a fixed function type, so a module that speaks another protocol
  // has to be turned away before its code is loaded.
  if (record.protocol != kCodeModuleProtocol) {
    throw Error("built for entry protocol " + std::to_string(record.protocol) + ", this player speaks " +
                std::to_string(kCodeModuleProtocol));
  }
  for (const InterfaceDescriptor& needed : record.interfaces) {
    auto found = registered_.find(needed.name);
    if (found == registered_.end()) {
      throw Error("built against " + Describe(needed) + ", whose interface image was not registered (missing or refused)");
    }
    // Equality is enough here, since Register has already decided whether this process can serve
    // that interface.
    if (found->second != needed) {
      throw Error("built against " + Describe(needed) + ", but the registered interface image describes " +
                  Describe(found->second));
    }
  }

  // The fingerprint followed by the raw signature bytes, normally 16 + 64 = 80 characters. The
  // string may contain zero bytes, so it is a map key and not text to print.
  std::string identity = key_->Fingerprint() + std::string(signature.begin(), signature.end());
  auto& modules = LoadedModules();
  // A module already loaded keeps the name of its first load, and its entry does not run again.
  // The interface checks above still apply, so a loader without the registrations is refused even
  // then.
  if (auto loaded = modules.find(identity); loaded != modules.end()) return loaded->second.get();

  LoadedLibrary library = LoadLibraryFromBytes(bytes, name, storage_);
  // dlsym returns an untyped address, and nothing checks that the symbol really has this
  // signature; the protocol comparison above is what vouches for it.
  auto entry = reinterpret_cast<void (*)(ModuleTypes&)>(::dlsym(library.handle, kModuleEntrySymbol));
  if (entry == nullptr) throw Error(std::string("it has no entry point ") + kModuleEntrySymbol);
  ModuleTypes types;
  // Whatever the entry throws becomes an Error, because LoadModule catches only std::exception and
  // anything else would escape to its caller.
  try {
    entry(types);
  } catch (const std::exception& error) {
    throw Error(std::string("its entry failed: ") + error.what());
  } catch (...) {
    throw Error("its entry failed with an exception that is no std::exception");
  }
  auto module = std::make_unique<CodeModule>();
  module->name_ = name;
  // record is empty of meaning after this move, which is why the log line below asks the module
  // for its build.
  module->record_ = std::move(record);
  module->types_ = types.types();
  module->storage_ = library.storage;
  EngineLog::Write(LogType::Log, "loaded code module " + name + " (build " + module->build() + ", " +
                                     std::to_string(module->types_.size()) + " types, " +
                                     (library.storage == LibraryStorage::Memory ? "from memory)" : "from a temporary file)"));
  // The module enters the map only after its entry has succeeded, so a failed load is not
  // remembered and the same bytes can be tried again.
  return modules.emplace(identity, std::move(module)).first->second.get();
}

}  // namespace brio::engine
