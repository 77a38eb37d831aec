#pragma once
// What a game code module defines: one entry, which lists the module's types.
//
//   #include <brio/engine/code/module_entry.h>
//
//   BRIO_CODE_MODULE_ENTRY(types) {
//     types.Add<GameEntry>("GameEntry")
//         .Base<brio::engine::Behaviour>()
//         .Field("firstWindow", &GameEntry::firstWindow);
//     types.Add<LevelTable>("LevelTable").Base<brio::DataAsset>();
//   }
//
// Add<T> registers T by name with the engine's reflection (engine/reflect.h;
// chain the registration as there) and lists it, in the module's order. The
// loader calls the entry once, after it has checked the module's signature
// and interfaces; from then on component types among them can be attached
// by name and appear in templates. Register the module's types here rather
// than from static initialisers, so that nothing of the module runs before
// those checks.
//
// The macro also stamps the module with its record (module_record.h): the
// build identifier BRIO_MODULE_BUILD_ID (brio_add_game_module's BUILD_ID;
// "dev" when not defined) and the interfaces these headers describe.
// Build the library with brio_add_game_module (cmake/BrioGameModule.cmake).
#include <string>
#include <vector>

#include <brio/engine/code/compiled_interfaces.h>
#include <brio/engine/code/module_record.h>
#include <brio/engine/reflect.h>
#include <brio/engine/reflection.h>

#ifndef BRIO_MODULE_BUILD_ID
#define BRIO_MODULE_BUILD_ID "dev"
#endif

namespace brio::engine {

class ModuleTypes {
 public:
  template <class T>
  Reflect<T> Add(std::string name) {
    Reflect<T> registration(std::move(name));
    List(ClassFor(typeid(T)));
    return registration;
  }

  // Every listed type, once each, in the order listed.
  const std::vector<const ClassInfo*>& types() const { return types_; }

 private:
  void List(const ClassInfo& type);
  std::vector<const ClassInfo*> types_;
};

// The name of the entry point: it changes with the protocol version.
inline constexpr const char* kModuleEntrySymbol = "BrioCodeModuleEntryV1";

namespace detail {

constexpr std::array<char, kRecordCapacity> ModuleRecordText(std::string_view build) {
  FixedText text;
  text.Add("brio code module ").Add(static_cast<unsigned long>(kCodeModuleProtocol)).Add("\n");
  text.Add("build ").Add(build).Add("\n");
  AddCompiledInterfaces(text);
  return text.data;
}

}  // namespace detail
}  // namespace brio::engine

#define BRIO_CODE_MODULE_ENTRY(types)                                                                   \
  [[gnu::used, gnu::section(".brio_module")]] static constexpr std::array<char, ::brio::engine::detail:: \
                                                                                  kRecordCapacity>        \
      brioCodeModuleRecord = ::brio::engine::detail::ModuleRecordText(BRIO_MODULE_BUILD_ID);             \
  extern "C" __attribute__((visibility("default"))) void BrioCodeModuleEntryV1(::brio::engine::ModuleTypes& types)
