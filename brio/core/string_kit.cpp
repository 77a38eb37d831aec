/*
 * Turns durations, byte counts and raw bytes into text, and Base64 back into bytes. Durations
 * given in seconds pass through FromSeconds first, then are split into signed parts that ToHMS and
 * ToHM write through D2. File sizes are rounded in integer arithmetic. Base64 goes through
 * OpenSSL's block functions, with buffer sizes, checks and padding handled around them.
 */
#include <brio/core/string_kit.h>

#include <openssl/evp.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include <fmt/format.h>

#include <brio/engine/error.h>

namespace brio {
namespace {

struct DurationParts {
  int64_t days, hours, minutes, seconds;
};

// Truncation towards zero keeps every part's sign equal to the duration's.
DurationParts Split(std::chrono::nanoseconds t) {
  int64_t total = std::chrono::duration_cast<std::chrono::seconds>(t).count();
  // 3725 s gives 0 days, 3725 / 3600 % 24 = 1 hour, 3725 / 60 % 60 = 2 minutes and 3725 % 60 = 5
  // seconds.
  return {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
}

// At least two digits, the sign in front of the padding: 5 -> "05", -5 -> "-05".
std::string D2(int64_t value) {
  if (value < 0) return fmt::format("-{:02}", -value);
  return fmt::format("{:02}", value);
}

std::chrono::nanoseconds FromSeconds(double seconds) {
  // The limit is the number of whole milliseconds that fit into int64 nanoseconds, about 9.2e12.
  // Past it the conversion in the return statement would overflow.
  constexpr double kMaxMilliseconds = static_cast<double>(std::numeric_limits<int64_t>::max() / 1'000'000);
  double milliseconds = std::round(seconds * 1000.0);
  if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > kMaxMilliseconds) {
    throw Error(fmt::format("{} seconds is not a representable duration", seconds));
  }
  return std::chrono::milliseconds(static_cast<int64_t>(milliseconds));
}

bool IsBase64Space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsBase64Digit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string StringKit::ToHMS(std::chrono::nanoseconds t, std::string_view day) {
  DurationParts p = Split(t);
  if (p.days > 0) return D2(p.days) + std::string(day) + " " + D2(p.hours) + ":" + D2(p.minutes) + ":" + D2(p.seconds);
  if (p.hours > 0) return D2(p.hours) + ":" + D2(p.minutes) + ":" + D2(p.seconds);
  return D2(p.minutes) + ":" + D2(p.seconds);
}

std::string StringKit::ToHMS(double seconds, std::string_view day) { return ToHMS(FromSeconds(seconds), day); }

std::string StringKit::ToHM(std::chrono::nanoseconds t, std::string_view day) {
  DurationParts p = Split(t);
  if (p.days > 0) return D2(p.days) + std::string(day) + " " + D2(p.hours) + ":" + D2(p.minutes);
  if (p.hours > 0) return D2(p.hours) + ":" + D2(p.minutes);
  return D2(p.minutes);
}

std::string StringKit::ToHM(double seconds, std::string_view day) { return ToHM(FromSeconds(seconds), day); }

std::string StringKit::ToFileSize(int64_t size) {
  std::string digits = std::to_string(size);
  size_t n = digits.size();
  if (n < 4) return digits + "B";
  // The unit follows the length of the decimal text, not the value: -999 has four characters and
  // so becomes "-0.98KB".
  int power = n < 7 ? 1 : n < 10 ? 2 : n < 13 ? 3 : 4;
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};

  // The quotient of a power of two has a finite decimal expansion, so it is
  // rounded exactly here, in integers: binary floating point would misjudge
  // which side of a half some quotients fall on.
  uint64_t magnitude = size < 0 ? 0 - static_cast<uint64_t>(size) : static_cast<uint64_t>(size);
  // Each unit step is ten bits, so the divisor is 1024 to the given power.
  uint64_t divisor = uint64_t{1} << (10 * power);
  uint64_t scaledRest = magnitude % divisor * 100;  // < 100 * 2^40: no overflow
  uint64_t hundredths = magnitude / divisor * 100 + scaledRest / divisor;
  uint64_t twiceRemainder = scaledRest % divisor * 2;
  // 1152 is 1.125 KB: hundredths is 112 with an exact half left, and being even it stays,
  // "1.12KB". 1408 is 1.375 KB: 137 is odd and goes up, "1.38KB".
  if (twiceRemainder > divisor || (twiceRemainder == divisor && hundredths % 2 == 1)) ++hundredths;

  std::string text = size < 0 ? "-" : "";
  text += std::to_string(hundredths / 100);
  uint64_t fraction = hundredths % 100;
  // A fraction of 5 needs the padding to read ".05", while 50 drops its zero and reads ".5".
  if (fraction % 10 != 0) {
    text += fmt::format(".{:02}", fraction);
  } else if (fraction != 0) {
    text += fmt::format(".{}", fraction / 10);
  }
  return text + kUnits[power];
}

std::string StringKit::ToBase64(std::string_view text) {
  // Four characters for each started group of three bytes, plus one for the NUL that
  // EVP_EncodeBlock writes at the end; the resize cuts that off. Four bytes need 8 + 1.
  std::string encoded(4 * ((text.size() + 2) / 3) + 1, '\0');
  int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                               reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  encoded.resize(static_cast<size_t>(length));
  return encoded;
}

std::string StringKit::FromBase64(std::string_view text) {
  // OpenSSL's block decoder accepts some malformed input and counts padding
  // as data, so the text is checked and the padding accounted for here.
  std::string clean;
  clean.reserve(text.size());
  // White space goes before the length check, so line breaks in wrapped text do not count towards
  // the multiple of four.
  for (char c : text) {
    if (!IsBase64Space(c)) clean += c;
  }
  if (clean.size() % 4 != 0) throw Error("FromBase64: the length of the Base64 text is not a multiple of four");
  size_t padding = 0;
  while (padding < 2 && padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  // The final padding is left out of this check, so an "=" anywhere earlier is rejected as outside
  // the alphabet.
  for (size_t i = 0; i + padding < clean.size(); ++i) {
    if (!IsBase64Digit(clean[i])) {
      throw Error("FromBase64: the Base64 text holds a character outside its alphabet");
    }
  }
  std::string decoded(clean.size() / 4 * 3, '\0');
  int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(decoded.data()),
                               reinterpret_cast<const unsigned char*>(clean.data()), static_cast<int>(clean.size()));
  if (length < 0) throw Error("FromBase64: invalid Base64 text");
  // "QQ==" decodes to a length of 3; taking off the padding of 2 leaves the single byte "A".
  decoded.resize(static_cast<size_t>(length) - padding);
  return decoded;
}

}  // namespace brio
