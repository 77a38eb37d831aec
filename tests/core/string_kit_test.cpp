/*
 * Checks the formatting of durations and file sizes and the Base64 conversion. Durations come
 * either as seconds in a double or as chrono values, and share the same output forms. Sizes are
 * cut into units of 1024, but the unit is picked by the length of the decimal number. Base64 is
 * checked against fixed pairs, by round trips and with malformed input.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <brio/core/string_kit.h>
#include <brio/engine/error.h>

using brio::StringKit;
using namespace std::chrono_literals;

struct SecondsCase {
  double seconds;
  const char* hms;
  const char* hm;
};

TEST(StringKit, ToHMSAndToHMPickTheirFormByDaysAndHours) {
  // Hours appear only from one hour on and days only from one day on: 90061 is 86400 + 3600 + 60 +
  // 1, hence "01d 01:01:01". Below an hour, ToHM leaves just the minutes.
  const SecondsCase cases[] = {
      {0, "00:00", "00"},
      {59, "00:59", "00"},
      {65, "01:05", "01"},
      {3725, "01:02:05", "01:02"},
      {86399, "23:59:59", "23:59"},
      {90061, "01d 01:01:01", "01d 01:01"},
      {100 * 86400.0, "100d 00:00:00", "100d 00:00"},
      {59.9994, "00:59", "00"},   // rounds to 59.999 s; the fraction is dropped
      {59.9996, "01:00", "01"},   // rounds up to a whole minute
      {-65, "-01:-05", "-01"},    // every part carries the sign
  };
  for (const SecondsCase& c : cases) {
    EXPECT_EQ(StringKit::ToHMS(c.seconds), c.hms) << c.seconds;
    EXPECT_EQ(StringKit::ToHM(c.seconds), c.hm) << c.seconds;
  }
}

TEST(StringKit, DurationsDropTheirFractionAndTakeTheDayText) {
  EXPECT_EQ(StringKit::ToHMS(65999ms), "01:05");
  EXPECT_EQ(StringKit::ToHMS(25h + 1min), "01d 01:01:00");
  // The day text replaces the "d" and a space still follows it, which accounts for the two spaces
  // before the hours.
  EXPECT_EQ(StringKit::ToHMS(25h + 1min, " days "), "01 days  01:01:00");
  EXPECT_EQ(StringKit::ToHM(49h + 30min + 59s, "天"), "02天 01:30");
}

TEST(StringKit, SecondsThatAreNoDurationFail) {
  EXPECT_THROW(StringKit::ToHMS(std::nan("")), brio::Error);
  EXPECT_THROW(StringKit::ToHM(std::numeric_limits<double>::infinity()), brio::Error);
  // A finite number, but far too large to be held as a duration.
  EXPECT_THROW(StringKit::ToHMS(1e300), brio::Error);
}

struct SizeCase {
  int64_t size;
  const char* text;
};

TEST(StringKit, ToFileSizeRoundsTheExactQuotientHalvesToEven) {
  // Up to three characters stay in bytes, and each further three move one unit up, ending at TB.
  // So 1000 is already 0.98KB, and 999999 is still 976.56KB while 1000000 becomes 0.95MB. Trailing
  // zeros are dropped, and the largest value divides to just under 2^23 TB, which rounds to
  // 8388608.
  const SizeCase cases[] = {
      {0, "0B"},
      {999, "999B"},
      {-99, "-99B"},
      {-100, "-0.1KB"},  // four characters with the sign
      {1000, "0.98KB"},
      {1023, "1KB"},
      {1024, "1KB"},
      {1126, "1.1KB"},
      {1536, "1.5KB"},
      {1152, "1.12KB"},   // 1.125: half, down to the even 2
      {1408, "1.38KB"},   // 1.375: half, up to the even 8
      {1664, "1.62KB"},   // 1.625
      {1920, "1.88KB"},   // 1.875
      {-1152, "-1.12KB"},
      {999999, "976.56KB"},
      {1000000, "0.95MB"},
      {1048576, "1MB"},
      {1179648, "1.12MB"},  // 1.125 MB
      {1572864, "1.5MB"},
      {999999999, "953.67MB"},
      {1000000000, "0.93GB"},
      {999999999999, "931.32GB"},
      {1000000000000, "0.91TB"},
      {std::numeric_limits<int64_t>::max(), "8388608TB"},
      {std::numeric_limits<int64_t>::min(), "-8388608TB"},
  };
  for (const SizeCase& c : cases) EXPECT_EQ(StringKit::ToFileSize(c.size), c.text) << c.size;
}

TEST(StringKit, Base64MatchesTheStandardVectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [text, base64] : cases) {
    EXPECT_EQ(StringKit::ToBase64(text), base64);
    EXPECT_EQ(StringKit::FromBase64(base64), text);
  }
}

TEST(StringKit, Base64RoundTripsAnyText) {
  // The explicit length of 10 keeps the text after the embedded zero byte.
  const std::string texts[] = {"héllo wörld ✓ 日本語", std::string("nul\0inside", 10), std::string(1000, '\xff')};
  for (const std::string& text : texts) EXPECT_EQ(StringKit::FromBase64(StringKit::ToBase64(text)), text);
}

TEST(StringKit, FromBase64SkipsLineBreaksAndRejectsMalformedText) {
  EXPECT_EQ(StringKit::FromBase64(" Zm9v\r\nYmFy\t"), "foobar");
  // These cover a length that is no multiple of four, characters outside the alphabet, and padding
  // that is too long, too early or followed by data. The non-ASCII case is eight bytes long, so
  // its length alone does not give it away.
  const char* invalid[] = {"Zm9", "Zm9v!A==", "Z===", "====", "=Zm9", "Zm=v", "Zg=a", ("Zm9v\xc3\xa9" "AA")};
  for (const char* text : invalid) EXPECT_THROW(StringKit::FromBase64(text), brio::Error) << text;
}
