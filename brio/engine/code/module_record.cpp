/*
 * Converts module records to and from text and extracts them from library files. ReadModuleRecord
 * checks the library, finds its record section and hands those bytes to ParseModuleRecord, which
 * relies on DescriptorLines and ParseInterfaceLine for the line syntax. The parsed record owns
 * copies of its strings, so it does not depend on the input bytes afterwards.
 */
#include <brio/engine/code/module_record.h>

#include <algorithm>
#include <charconv>
#include <set>

#include <brio/engine/code/elf_file.h>
#include <brio/engine/error.h>

namespace brio::engine {
namespace {

constexpr std::string_view kHeaderWord = "brio code module ";
constexpr std::string_view kBuildWord = "build ";
constexpr size_t kMaxBuild = 64;

bool IsBuildChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_' ||
         c == '+' || c == '-';
}

}  // namespace

std::string FormatModuleRecord(const ModuleRecord& record) {
  std::string text = std::string(kHeaderWord) + std::to_string(record.protocol) + "\n" + std::string(kBuildWord) +
                     record.build + "\n";
  for (const InterfaceDescriptor& interface : record.interfaces) text += FormatInterfaceLine(interface) + "\n";
  return text;
}

ModuleRecord ParseModuleRecord(std::span<const uint8_t> section) {
  // Without a zero byte this is the section's end: the check below then has nothing to scan and
  // the whole section is text.
  auto zero = std::find(section.begin(), section.end(), uint8_t{0});
  if (std::any_of(zero, section.end(), [](uint8_t byte) { return byte != 0; })) {
    throw Error("the module record section holds more than one record");
  }
  std::string_view text(reinterpret_cast<const char*>(section.data()), static_cast<size_t>(zero - section.begin()));
  std::vector<std::string_view> lines = DescriptorLines(text);
  if (lines.size() < 2 || !lines[0].starts_with(kHeaderWord) || !lines[1].starts_with(kBuildWord)) {
    throw Error("the module record does not begin with \"brio code module <n>\" and \"build <id>\"");
  }
  ModuleRecord record;
  std::string_view protocol = lines[0].substr(kHeaderWord.size());
  auto [end, error] = std::from_chars(protocol.data(), protocol.data() + protocol.size(), record.protocol);
  // Requires the number to fill the rest of the line, so "1x" is refused. Only the form is
  // checked: a number other than kCodeModuleProtocol still parses and is returned in the record.
  if (error != std::errc() || end != protocol.data() + protocol.size() || protocol.empty()) {
    throw Error("bad entry protocol \"" + std::string(protocol) + "\" in the module record");
  }
  record.build = std::string(lines[1].substr(kBuildWord.size()));
  if (record.build.empty() || record.build.size() > kMaxBuild || !std::all_of(record.build.begin(), record.build.end(), IsBuildChar)) {
    throw Error("bad build identifier \"" + record.build + "\" in the module record");
  }
  std::set<std::string> names;
  // Interfaces start at the third line; a record with none is accepted.
  for (size_t i = 2; i < lines.size(); ++i) {
    InterfaceDescriptor interface = ParseInterfaceLine(lines[i]);
    // The set takes its own copy of the name, so moving the interface into the record afterwards
    // is fine. Two lines with one name are refused even if their versions are equal.
    if (!names.insert(interface.name).second) throw Error("the module record names interface " + interface.name + " twice");
    record.interfaces.push_back(std::move(interface));
  }
  return record;
}

ModuleRecord ReadModuleRecord(std::span<const uint8_t> library) {
  CheckSharedLibrary(library);
  std::optional<std::span<const uint8_t>> section = FindElfSection(library, kModuleRecordSection);
  if (!section) {
    throw Error("the library has no " + std::string(kModuleRecordSection) +
                " section: it is not a game code module (built without BRIO_CODE_MODULE_ENTRY)");
  }
  return ParseModuleRecord(*section);
}

}  // namespace brio::engine
