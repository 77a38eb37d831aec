#pragma once
// CodeLoader: loads downloaded game code. The boot sequence hands it
//  1. one interface image per name of InterfaceNames() (RegisterImage): each
//     says which version of a library the game code was built against, and
//     is registered only when this process provides it;
//  2. the game code module (LoadModule): a shared library built with
//     brio_add_game_module, loaded from memory only when every interface it
//     was built against has been registered, and whose entry then lists its
//     types.
// Both come with an Ed25519 signature (code_signature.h) that must verify
// with the package's public key, the built-in resource "Core/CodeSigningKey"
// (a PEM file). Whatever is refused is logged with the reason and treated as
// absent: RegisterImage returns a named code, LoadModule returns null.
//
// Registered images belong to one loader; loaded modules belong to the
// process and stay loaded (their types stay registered). Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <brio/engine/code/code_signature.h>
#include <brio/engine/code/interface.h>
#include <brio/engine/code/memory_library.h>
#include <brio/engine/code/module_record.h>
#include <brio/engine/reflection.h>

namespace brio::engine {

// RegisterImage's result codes; only Ok is 0.
enum class ImageResult : int32_t {
  Ok = 0,
  NoTrustedKey = 1,       // the package carries no (valid) public key
  NotSigned = 2,          // no signature came with the image
  BadSignature = 3,       // the signature does not verify with the package's key
  BadFormat = 4,          // not an interface image
  UnsupportedMode = 5,    // a mode other than Exact (0) and Superset (1)
  UnknownInterface = 6,   // this process provides no interface of that name
  InterfaceMismatch = 7,  // it provides another version of it
};

// "Ok", "BadSignature", …; "Unknown(<code>)" for other numbers.
std::string ImageResultName(int32_t code);

// The interfaces this process provides, in InterfaceNames() order; all but
// libc are what libbrio was compiled with, libc is the running one.
const std::vector<InterfaceDescriptor>& ProvidedInterfaces();
// The names of the interface images a deployment ships, in the order the
// boot sequence registers them: brio-framework, brio-engine, libstdc++,
// libfmt, nlohmann-json, libc (see compiled_interfaces.h).
std::vector<std::string> InterfaceNames();

class CodeModule {
 public:
  // The label it was loaded under (the module's file name).
  const std::string& name() const { return name_; }
  const ModuleRecord& record() const { return record_; }
  const std::string& build() const { return record_.build; }
  // Every type the entry listed, in the module's order.
  const std::vector<const ClassInfo*>& types() const { return types_; }
  // Where the dynamic loader read it from.
  LibraryStorage storage() const { return storage_; }

 private:
  friend class CodeLoader;
  std::string name_;
  ModuleRecord record_;
  std::vector<const ClassInfo*> types_;
  LibraryStorage storage_ = LibraryStorage::Memory;
};

class CodeLoader {
 public:
  static constexpr std::string_view kKeyResource = "Core/CodeSigningKey";

  // A loader that trusts `key`; with none, it refuses everything.
  explicit CodeLoader(std::optional<VerifyKey> key);
  // A loader that trusts the package's key (the built-in resource
  // kKeyResource); a missing or malformed key is logged now and makes every
  // later load say so.
  static CodeLoader WithPackageKey();

  // Checks the image's signature and format and whether this process
  // provides its interface in `mode` (ImageMode: 1 is Superset); registers
  // it on success. Returns an ImageResult code.
  int32_t RegisterImage(std::span<const uint8_t> image, std::span<const uint8_t> signature, int32_t mode);

  // Loads a game code module from its bytes: checks the signature, reads the
  // module's record without running it, requires every interface it was
  // built against to be registered here with exactly that version, loads it
  // (in memory where the platform allows) and runs its entry. The same bytes
  // loaded again give the module already loaded. Null when refused (logged).
  // `name` labels the module in messages and in the process's mappings.
  const CodeModule* LoadModule(std::span<const uint8_t> bytes, std::span<const uint8_t> signature,
                               std::string_view name = "game-module");

  // Successfully registered interfaces by name.
  const std::map<std::string, InterfaceDescriptor, std::less<>>& registered() const { return registered_; }
  // Where modules go when no in-memory file is to be had: Memory (the
  // default) falls back by itself; TemporaryFile forces the fallback.
  void set_storage(LibraryStorage storage) { storage_ = storage; }

 private:
  ImageResult Register(std::span<const uint8_t> image, std::span<const uint8_t> signature, int32_t mode);
  const CodeModule* Load(std::span<const uint8_t> bytes, std::span<const uint8_t> signature, const std::string& name);
  // Why a signed asset is not trusted (Ok when it is), with the reason.
  std::pair<ImageResult, std::string> Distrust(SignedKind kind, std::span<const uint8_t> bytes,
                                               std::span<const uint8_t> signature) const;

  std::optional<VerifyKey> key_;
  std::string keyProblem_;  // why there is no key
  std::map<std::string, InterfaceDescriptor, std::less<>> registered_;
  LibraryStorage storage_ = LibraryStorage::Memory;
};

}  // namespace brio::engine
