#pragma once
// StringKit: the text forms of durations, byte sizes and Base64.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace brio {

class StringKit {
 public:
  // A duration is taken apart into whole days, hours (0-23), minutes (0-59)
  // and seconds (0-59); fractions of a second are dropped. Each part is
  // written with at least two digits; a negative duration has negative parts
  // ("-01:-05" for -65 s), as a field-wise formatter would show them.
  //
  // ToHMS: "05:09" below an hour, "01:05:09" below a day, "02d 01:05:09"
  // from a day on (`day` is the text after the day count).
  static std::string ToHMS(std::chrono::nanoseconds t, std::string_view day = "d");
  // As above for a duration in seconds, rounded to the nearest millisecond.
  // A value that is not finite or does not fit a duration fails with brio::Error.
  static std::string ToHMS(double seconds, std::string_view day = "d");

  // ToHM: "05" (minutes alone) below an hour, "01:05" below a day,
  // "02d 01:05" from a day on.
  static std::string ToHM(std::chrono::nanoseconds t, std::string_view day = "d");
  static std::string ToHM(double seconds, std::string_view day = "d");

  // A byte count for people: below 4 characters of decimal text (a minus
  // sign counts) the count and "B" ("999B"); otherwise KB, MB, GB or TB as
  // the text grows past 6, 9 and 12 characters, the divisor being a power
  // of 1024. The quotient is rounded to two decimals, exact halves to the
  // even neighbour, and written without trailing zeros: 1000 -> "0.98KB",
  // 1536 -> "1.5KB", 1023 -> "1KB", 1048576 -> "1MB".
  static std::string ToFileSize(int64_t size);

  // Base64 (standard alphabet, with padding) of the text's UTF-8 bytes.
  static std::string ToBase64(std::string_view text);
  // The bytes that Base64 `text` encodes. Spaces, tabs and line breaks are
  // ignored; anything else outside the alphabet, a length that is not a
  // multiple of four, or padding other than one or two final "=" fails with
  // brio::Error.
  static std::string FromBase64(std::string_view text);
};

}  // namespace brio
