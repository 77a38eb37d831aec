/*
 * Expands numbered placeholders in one left-to-right scan: literal characters and doubled braces
 * are copied, and each placeholder is split into index, width and format. Formatted turns the
 * chosen argument into text by its runtime type, asking IntegerOf or NumberOf whether a numeric
 * format fits it, and the scan then pads the result. No state outlives a call, and a malformed
 * part throws through Fail, so a partial text is never returned.
 */
#include <brio/core/composite_format.h>

#include <cmath>
#include <cstdint>
#include <optional>

#include <fmt/format.h>

#include <brio/core/text.h>
#include <brio/engine/error.h>

namespace brio {
namespace {

[[noreturn]] void Fail(std::string_view format, std::size_t at, std::string_view what) {
  throw Error("format \"" + std::string(format) + "\" at " + std::to_string(at) + ": " + std::string(what));
}

// any_cast matches only the exact stored type, so the accepted types are tried in turn; int64_t
// holds the values of them all without loss. Any other type gives nullopt, which D and X turn into
// an error.
std::optional<int64_t> IntegerOf(const std::any& value) {
  if (auto* v = std::any_cast<int32_t>(&value)) return *v;
  if (auto* v = std::any_cast<int64_t>(&value)) return *v;
  if (auto* v = std::any_cast<uint32_t>(&value)) return *v;
  if (auto* v = std::any_cast<int16_t>(&value)) return *v;
  if (auto* v = std::any_cast<uint16_t>(&value)) return *v;
  if (auto* v = std::any_cast<uint8_t>(&value)) return *v;
  return std::nullopt;
}

std::optional<double> NumberOf(const std::any& value) {
  if (auto integer = IntegerOf(value)) return static_cast<double>(*integer);
  if (auto* v = std::any_cast<float>(&value)) return *v;
  if (auto* v = std::any_cast<double>(&value)) return *v;
  return std::nullopt;
}

std::string Grouped(std::string digits) {
  // digits: an optional '-', integer digits, an optional fraction.
  const std::size_t start = digits.front() == '-' ? 1 : 0;
  std::size_t end = digits.find('.');
  if (end == std::string::npos) end = digits.size();
  // Works leftwards from the point, or from the end without one. The bound start + 3 keeps a comma
  // from landing right after the sign or before the first digit. For -1234567.50, end is 8, so
  // commas go in at 5 and then 2, giving -1,234,567.50.
  for (std::size_t at = end; at > start + 3; at -= 3) digits.insert(at - 3, 1, ',');
  return digits;
}

// `value` with `decimals` decimals, halves rounded away from zero (2.25
// gives 2.3, not the 2.2 of rounding to even), as game texts expect.
std::string Fixed(double value, int decimals) {
  if (!std::isfinite(value)) return fmt::format("{}", value);
  // Twenty digits more than kept decide the rounding of any value that is a half.
  std::string digits = fmt::format("{:.{}f}", std::fabs(value), decimals + 20);
  const std::size_t dot = digits.find('.');
  // With no decimals the point is dropped too, so the digit that decides the rounding is the one
  // after it, not the one at keep.
  const std::size_t keep = decimals == 0 ? dot : dot + 1 + static_cast<std::size_t>(decimals);
  const bool up = digits[decimals == 0 ? dot + 1 : keep] >= '5';
  digits.resize(keep);
  // Carries the round-up leftwards past nines, skipping the point. 9.99 with one decimal is cut to
  // 9.9, both nines become 0, and a leading 1 is inserted: 10.0.
  for (std::size_t i = digits.size(); up && i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] != '9') {
      ++digits[i];
      break;
    }
    digits[i] = '0';
    if (i == 0) digits.insert(digits.begin(), '1');
  }
  // A negative value that rounds to zero loses its sign: -0.04 with one decimal gives 0.0.
  const bool zero = digits.find_first_not_of("0.") == std::string::npos;
  return value < 0 && !zero ? "-" + digits : digits;
}

// The argument written with a format such as "D2"; `where` is for errors.
std::string Formatted(const std::any& value, std::string_view formatString, std::string_view format, std::size_t where) {
  if (formatString.empty() || std::any_cast<std::string>(&value) != nullptr || std::any_cast<const char*>(&value) != nullptr) {
    return AnyToText(value);
  }
  const char kind = formatString.front();
  const std::string_view countText = formatString.substr(1);
  // -1 marks a missing count, so that F and N can tell it from an explicit 0 and use two decimals.
  int count = -1;
  for (char c : countText) {
    if (c < '0' || c > '9') Fail(format, where, "bad format " + std::string(formatString));
    count = (count < 0 ? 0 : count * 10) + (c - '0');
    // Checked after each digit, so count stays small enough that the multiplication cannot
    // overflow.
    if (count > 99) Fail(format, where, "bad format " + std::string(formatString));
  }
  switch (kind) {
    case 'D':
    case 'd': {
      auto integer = IntegerOf(value);
      if (!integer) Fail(format, where, "D takes an integer");
      const int width = std::max(count, 0);
      // Negating in unsigned arithmetic is defined even for the smallest int64_t, whose magnitude
      // does not fit the signed type. The sign is added outside the padding, so -5 with D3 gives
      // -005.
      const uint64_t magnitude = *integer < 0 ? 0 - static_cast<uint64_t>(*integer) : static_cast<uint64_t>(*integer);
      return (*integer < 0 ? "-" : "") + fmt::format("{:0{}}", magnitude, width);
    }
    case 'X':
    case 'x': {
      auto integer = IntegerOf(value);
      if (!integer) Fail(format, where, "X takes an integer");
      // Negative values in the two's complement of their 32- or 64-bit type.
      const bool wide = std::any_cast<int64_t>(&value) != nullptr;
      // Narrower types are sign-extended to 32 bits first: an int16_t of -1 gives FFFFFFFF.
      const uint64_t bits = wide ? static_cast<uint64_t>(*integer) : static_cast<uint32_t>(*integer);
      return kind == 'X' ? fmt::format("{:0{}X}", bits, std::max(count, 0))
                         : fmt::format("{:0{}x}", bits, std::max(count, 0));
    }
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      auto number = NumberOf(value);
      if (!number) Fail(format, where, std::string(1, kind) + " takes a number");
      std::string text = Fixed(*number, count < 0 ? 2 : count);
      return kind == 'N' || kind == 'n' ? Grouped(std::move(text)) : text;
    }
    case 'G':
    case 'g':
      return AnyToText(value);
    default:
      Fail(format, where, "unknown format " + std::string(formatString));
  }
}

std::size_t CodePoints(std::string_view text) {
  std::size_t count = 0;
  // UTF-8 continuation bytes have the top bits 10 and are not counted, so each character counts
  // once, at its lead byte.
  for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
  return count;
}

}  // namespace

std::string CompositeFormat(std::string_view format, std::span<const std::any> args) {
  std::string out;
  out.reserve(format.size());
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        out += '}';
        i += 2;
        continue;
      }
      Fail(format, i, "a lone '}'");
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    const std::size_t start = i;
    // The first closing brace ends the placeholder, so a format cannot contain one.
    const std::size_t close = format.find('}', i);
    if (close == std::string_view::npos) Fail(format, start, "a '{' without '}'");
    std::string_view inner = format.substr(i + 1, close - i - 1);
    i = close + 1;
    std::string_view formatString;
    // The colon is split off before the comma is looked for, so a comma after the colon belongs to
    // the format, not to the alignment.
    if (std::size_t colon = inner.find(':'); colon != std::string_view::npos) {
      formatString = inner.substr(colon + 1);
      inner = inner.substr(0, colon);
    }
    int64_t width = 0;
    if (std::size_t comma = inner.find(','); comma != std::string_view::npos) {
      std::string_view widthText = inner.substr(comma + 1);
      inner = inner.substr(0, comma);
      const bool left = !widthText.empty() && widthText.front() == '-';
      if (left) widthText.remove_prefix(1);
      // The minus sign is already removed, so the limit is four digits, a width of at most 9999.
      if (widthText.empty() || widthText.size() > 4) Fail(format, start, "bad alignment");
      for (char d : widthText) {
        if (d < '0' || d > '9') Fail(format, start, "bad alignment");
        width = width * 10 + (d - '0');
      }
      if (left) width = -width;
    }
    // Six digits at most keep the index from overflowing before it is compared with the argument
    // count.
    if (inner.empty() || inner.size() > 6) Fail(format, start, "bad placeholder");
    std::size_t index = 0;
    for (char d : inner) {
      if (d < '0' || d > '9') Fail(format, start, "bad placeholder");
      index = index * 10 + static_cast<std::size_t>(d - '0');
    }
    if (index >= args.size()) Fail(format, start, "no argument " + std::to_string(index));
    std::string piece = Formatted(args[index], formatString, format, start);
    const std::size_t length = CodePoints(piece);
    const std::size_t wanted = static_cast<std::size_t>(width < 0 ? -width : width);
    const std::string fill(wanted > length ? wanted - length : 0, ' ');
    // A piece as long as the width or longer gets an empty fill and is never cut.
    out += width > 0 ? fill + piece : piece + fill;
  }
  return out;
}

}  // namespace brio
