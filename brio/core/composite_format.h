#pragma once
// CompositeFormat: a text with numbered placeholders, as game texts and
// messages write them. "{0}" is the first argument, "{1,6}" the second
// right-aligned in six characters ("{1,-6}": left-aligned), "{0:D3}" the
// first with a format; "{{" and "}}" stand for braces.
//
// Formats (upper or lower case, n an optional count):
//   D[n]   an integer, zero-padded to n digits
//   X[n]   an integer in hexadecimal (x: lower case), zero-padded to n digits
//   F[n]   a number with n decimals (default 2)
//   N[n]   the same with a comma between thousands
//   G      the plain text form
// A placeholder without a format shows its argument's text form
// (brio/core/text.h); text arguments ignore formats. Widths count
// characters (code points).
//
// A malformed text, a placeholder past the arguments, or a format that
// does not fit its argument fails with brio::Error naming the position.
#include <any>
#include <span>
#include <string>
#include <string_view>

namespace brio {

std::string CompositeFormat(std::string_view format, std::span<const std::any> args);

}  // namespace brio
