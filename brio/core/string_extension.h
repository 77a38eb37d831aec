#pragma once
// StringExtension: text utilities, among them the MD5 text digest from which
// bundle names are made.
#include <string>
#include <string_view>

namespace brio {

class StringExtension {
 public:
  // Each UTF-8 byte in lower-case hex without a leading zero, concatenated:
  // "\nA" (bytes 0A 41) gives "a41". Not of fixed width.
  static std::string ComputeHex(std::string_view s);

  // The MD5 digest of the UTF-8 bytes, each byte written with `format`
  // ("x2": the usual 32 lower-case hex digits). An unknown format fails with
  // brio::Error.
  static std::string ComputeHash(std::string_view s, std::string_view format = "x2");

  // "" for an empty text; otherwise the first character (code point) lower-
  // or upper-cased by Unicode's simple case mapping, the rest unchanged.
  // Text that does not start with valid UTF-8 is returned as it is.
  static std::string LowerFirst(std::string_view s);
  static std::string UpperFirst(std::string_view s);
};

}  // namespace brio
