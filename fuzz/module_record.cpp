// Game code modules from outside: the ELF checks, the section search and
// the record parser, which all run before any of the module's code. The
// first byte chooses between a whole file (even) and a record section's
// bytes (odd); a record that parses formats back to itself.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include <brio/engine/code/module_record.h>
#include <brio/engine/error.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brio::engine;
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  try {
    ModuleRecord record = data[0] % 2 == 0 ? ReadModuleRecord(rest) : ParseModuleRecord(rest);
    std::string text = FormatModuleRecord(record);
    ModuleRecord back = ParseModuleRecord(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    if (back.build != record.build || back.interfaces != record.interfaces || back.protocol != record.protocol) {
      __builtin_trap();
    }
  } catch (const brio::Error&) {
  }
  return 0;
}
