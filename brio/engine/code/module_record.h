#pragma once
// The record that every game code module carries in its ELF section
// ".brio_module" (stamped by BRIO_CODE_MODULE_ENTRY, module_entry.h):
//
//   brio code module 1
//   build demo-7
//   interface brio-framework 0.1.0 3f9c…
//   interface libstdc++ 6.12 cxx11
//   …
//
// that is, the version of the entry protocol, the module's build identifier
// and every interface the module was compiled against. It sits in a section
// rather than behind a function so that the loader (and the content build)
// can read it without running any of the module's code: a module built
// against other headers must be refused before its initialisers run.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <brio/engine/code/interface.h>

namespace brio::engine {

// The version of the entry protocol this library speaks (the entry point is
// named after it: BrioCodeModuleEntryV1).
inline constexpr int32_t kCodeModuleProtocol = 1;
// The ELF section that holds the record.
inline constexpr std::string_view kModuleRecordSection = ".brio_module";

struct ModuleRecord {
  int32_t protocol = kCodeModuleProtocol;
  std::string build;  // letters, digits and "._+-"
  std::vector<InterfaceDescriptor> interfaces;  // names unique, in the module's order
};

std::string FormatModuleRecord(const ModuleRecord& record);
// The record text (the section's bytes up to the first zero byte; the rest
// must be zero). brio::Error saying what is wrong.
ModuleRecord ParseModuleRecord(std::span<const uint8_t> section);

// The record of a module file: checks that `library` is an ELF shared
// library for this machine with a record section, and parses it.
// brio::Error naming what is missing ("not an ELF file", "a library built
// without BRIO_CODE_MODULE_ENTRY", …).
ModuleRecord ReadModuleRecord(std::span<const uint8_t> library);

}  // namespace brio::engine
