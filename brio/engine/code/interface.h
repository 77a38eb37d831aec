#pragma once
// Interfaces and interface images.
//
// An interface is one library that game code is compiled and linked
// against, described by a name, a version and a tag:
//
//   brio-framework  0.1.0   <SHA-256 of the framework layers' public headers>
//   libstdc++       6.12    cxx11        (soname, release; the string ABI)
//   libc            2.36    -            (no tag)
//
// The version is one to four dot-separated numbers; the tag ("-" for none)
// is what must be identical for two builds to work together (a header
// digest, an ABI flavour).
//
// An interface image is the descriptor of one interface in a small text
// file, signed and shipped beside the game code so that the player can tell
// before loading the code whether it provides what the code was built
// against:
//
//   brio interface image 1
//   interface brio-framework 0.1.0 3f9c…
//
// Parsing outside bytes fails with brio::Error saying what is wrong.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brio::engine {

struct InterfaceDescriptor {
  std::string name;
  std::string version;
  std::string tag;  // "-" for none
  bool operator==(const InterfaceDescriptor&) const = default;
};

// How an image is matched against what the process provides.
enum class ImageMode : int32_t {
  // The very same version and tag.
  Exact = 0,
  // The same tag and major version, and a version at least as new: a newer
  // library with the same interface serves code built against an older one.
  Superset = 1,
};

// Whether `mode` is one of the modes above.
bool IsImageMode(int32_t mode);

// Whether `provided` serves code built against `needed` (same name assumed).
bool Serves(const InterfaceDescriptor& provided, const InterfaceDescriptor& needed, ImageMode mode);

// "interface <name> <version> <tag>" and back. Names are 1 to 64 letters,
// digits or "+._-"; tags 1 to 128 letters, digits or "._-".
std::string FormatInterfaceLine(const InterfaceDescriptor& interface);
InterfaceDescriptor ParseInterfaceLine(std::string_view line);

std::string WriteInterfaceImage(const InterfaceDescriptor& interface);
InterfaceDescriptor ReadInterfaceImage(std::span<const uint8_t> bytes);

// The text lines of `text`, each without its line end ("\n"); a last line
// without one counts too. brio::Error for bytes that are not printable ASCII.
std::vector<std::string_view> DescriptorLines(std::string_view text);

}  // namespace brio::engine
