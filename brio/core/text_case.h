#pragma once
// Letter case of UTF-8 text, the same on every machine whatever its locale.
#include <string>
#include <string_view>

namespace brio {

// Every code point lower-cased by Unicode's simple (one-to-one) case
// mapping: "ÄB" -> "äb". Bytes that are not well-formed UTF-8 are kept as
// they are.
std::string ToLowerText(std::string_view text);

}  // namespace brio
