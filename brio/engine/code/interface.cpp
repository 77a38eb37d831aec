/*
 * Writes interface descriptors as text, parses them back and decides whether a provided one serves
 * a needed one. Reading goes through layers: DescriptorLines refuses unprintable bytes and cuts
 * the text into lines, ReadInterfaceImage checks the header and the line count, and
 * ParseInterfaceLine splits a line into words and checks each. VersionParts does double duty, as
 * the parser's version check and as the source of the numbers that Serves compares. Nothing is
 * kept between calls.
 */
#include <brio/engine/code/interface.h>

#include <algorithm>
#include <charconv>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

constexpr std::string_view kImageHeader = "brio interface image 1";
constexpr std::string_view kLineWord = "interface";
constexpr size_t kMaxName = 64;
constexpr size_t kMaxTag = 128;
constexpr size_t kMaxVersionParts = 4;
// Nine digits reach at most 999999999, which fits uint32_t, so a part within this limit cannot
// overflow.
constexpr size_t kMaxVersionDigits = 9;

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// True for empty text as well, which is why ParseInterfaceLine tests for empty names and tags
// separately.
bool OnlyOf(std::string_view text, std::string_view extra) {
  return std::all_of(text.begin(), text.end(), [&](char c) { return IsAlnum(c) || extra.find(c) != std::string_view::npos; });
}

std::vector<uint32_t> VersionParts(std::string_view version) {
  std::vector<uint32_t> parts;
  size_t at = 0;
  for (;;) {
    size_t dot = version.find('.', at);
    std::string_view part = version.substr(at, dot == std::string_view::npos ? std::string_view::npos : dot - at);
    uint32_t value = 0;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // from_chars stops at the first non-digit, so "3a" is caught by `end` falling short of the
    // part's end. The count is tested before the push, so a fifth part throws.
    if (part.empty() || part.size() > kMaxVersionDigits || error != std::errc() || end != part.data() + part.size() ||
        parts.size() == kMaxVersionParts) {
      throw Error("bad version \"" + std::string(version) + "\" (one to four dot-separated numbers)");
    }
    parts.push_back(value);
    if (dot == std::string_view::npos) return parts;
    // For "2." this sets `at` to 2, the text's length; the next part is then empty and is refused.
    at = dot + 1;
  }
}

// The pieces between separators; a text ending in one ends in an empty piece.
std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (size_t at = 0;;) {
    size_t end = text.find(separator, at);
    pieces.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    if (end == std::string_view::npos) return pieces;
    at = end + 1;
  }
}

}  // namespace

bool IsImageMode(int32_t mode) {
  return mode == static_cast<int32_t>(ImageMode::Exact) || mode == static_cast<int32_t>(ImageMode::Superset);
}

bool Serves(const InterfaceDescriptor& provided, const InterfaceDescriptor& needed, ImageMode mode) {
  if (provided.tag != needed.tag) return false;
  // Compares the text, not the numbers: "2.36" and "2.36.0" differ in this mode.
  if (mode == ImageMode::Exact) return provided.version == needed.version;
  std::vector<uint32_t> have = VersionParts(provided.version), want = VersionParts(needed.version);
  if (have.front() != want.front()) return false;
  // Missing parts count as 0: "2.36" is as new as "2.36.0".
  have.resize(kMaxVersionParts);
  want.resize(kMaxVersionParts);
  // Vectors compare part by part as numbers: {2,36,0,0} is at least {2,4,0,0}, though as text
  // "2.36" sorts before "2.4".
  return have >= want;
}

std::string FormatInterfaceLine(const InterfaceDescriptor& interface) {
  return std::string(kLineWord) + " " + interface.name + " " + interface.version + " " + interface.tag;
}

InterfaceDescriptor ParseInterfaceLine(std::string_view line) {
  std::vector<std::string_view> words = Split(line, ' ');
  // Split yields an empty piece between two adjacent spaces, so a doubled space gives five words
  // and the line is refused.
  if (words.size() != 4 || words[0] != kLineWord) {
    throw Error("expected \"interface <name> <version> <tag>\", found \"" + std::string(line) + "\"");
  }
  InterfaceDescriptor interface{std::string(words[1]), std::string(words[2]), std::string(words[3])};
  if (interface.name.empty() || interface.name.size() > kMaxName || !OnlyOf(interface.name, "+._-")) {
    throw Error("bad interface name \"" + interface.name + "\"");
  }
  // Called only for its throw; the descriptor keeps the version as written.
  VersionParts(interface.version);
  if (interface.tag.empty() || interface.tag.size() > kMaxTag || !OnlyOf(interface.tag, "._-")) {
    throw Error("bad tag \"" + interface.tag + "\" for interface " + interface.name);
  }
  return interface;
}

std::string WriteInterfaceImage(const InterfaceDescriptor& interface) {
  return std::string(kImageHeader) + "\n" + FormatInterfaceLine(interface) + "\n";
}

InterfaceDescriptor ReadInterfaceImage(std::span<const uint8_t> bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<std::string_view> lines = DescriptorLines(text);
  if (lines.empty() || lines[0] != kImageHeader) throw Error("not an interface image (no \"brio interface image 1\" line)");
  // The header plus one interface line. A blank line after them counts as a third and is refused.
  if (lines.size() != 2) throw Error("an interface image holds exactly one interface line");
  return ParseInterfaceLine(lines[1]);
}

std::vector<std::string_view> DescriptorLines(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    // Tabs and carriage returns fail here too, so text with "\r\n" line ends is refused.
    if (c != '\n' && (c < 0x20 || c > 0x7e)) throw Error("unexpected byte " + std::to_string(c) + " at offset " + std::to_string(i));
  }
  std::vector<std::string_view> lines = Split(text, '\n');
  if (lines.back().empty()) lines.pop_back();  // the end of the last line, or no text
  return lines;
}

}  // namespace brio::engine
