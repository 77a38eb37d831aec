#pragma once
// UTF-8 well-formedness, as names read from outside files must have it.
#include <string_view>

namespace brio::engine {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no
// over-long forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace brio::engine
