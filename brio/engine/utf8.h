#pragma once
// UTF-8 well-formedness, as names and texts read from outside files must
// have it, and the encoding of code points for the text readers.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brio::engine {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no
// over-long forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The byte offset of the first byte that does not start a well-formed
// sequence; nullopt when the whole text is well-formed.
std::optional<size_t> FindInvalidUtf8(std::string_view text);

// Appends the UTF-8 form of a code point (at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

}  // namespace brio::engine
