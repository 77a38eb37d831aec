/*
 * Tests the byte ring that turns a stream of messages back into length-prefixed packets. A packet
 * is a 4-byte little-endian length followed by its payload; Write appends raw bytes and Peek takes
 * out the next complete payload, or gives nothing. The packet tests frame known payloads, cut the
 * stream somewhere, and drain the ring after each write as a receiver would. The others pin down
 * the wrap at the end of the ring, the number formats, and what is left in the ring after an
 * error.
 */
#include <brio/net/c_circle_buffer.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include <brio/engine/error.h>
#include "net/packets.h"
#include "support/error_message.h"
#include <brio/testing/log_capture.h>

namespace brio::test {
namespace {

using ::testing::ElementsAre;

// Takes ints so that a test can write plain literals such as 0xFE; each is reduced to its low 8
// bits.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> bytes;
  for (int value : values) bytes.push_back(static_cast<uint8_t>(value));
  return bytes;
}

void WriteAll(CCircleBuffer& buffer, const std::vector<uint8_t>& bytes) {
  buffer.Write(bytes, static_cast<int32_t>(bytes.size()));
}

// Peek removes the payload it returns, so the loop ends once no complete packet is left. It also
// ends at a zero length, for which Peek returns nothing although packets may follow. An error
// thrown by Peek passes through, and the payloads gathered in this call are lost.
std::vector<std::vector<uint8_t>> Drain(CCircleBuffer& buffer) {
  std::vector<std::vector<uint8_t>> out;
  while (auto payload = buffer.Peek()) out.push_back(std::move(*payload));
  return out;
}

// Everything stored, oldest first, without removing it.
std::vector<uint8_t> Stored(const CCircleBuffer& buffer) {
  // Capacity less free room is the number of stored bytes, so Copy is asked for exactly what is
  // there.
  std::vector<uint8_t> bytes(static_cast<size_t>(buffer.capacity() - buffer.remain()));
  EXPECT_TRUE(buffer.Copy(bytes, static_cast<int32_t>(bytes.size())));
  return bytes;
}

// Packets written as messages cut at given points come out whole, each only
// once all of it has been written.
TEST(CCircleBuffer, ReassemblesPacketsWhateverTheMessageBoundaries) {
  const std::vector<std::vector<uint8_t>> packets = {Bytes({1, 2, 3}), Bytes({4}), std::vector<uint8_t>(40, 9),
                                                     Bytes({5, 6})};
  const std::vector<uint8_t> stream = Frame(packets);  // 7 + 5 + 44 + 6 = 62 bytes
  struct Case {
    const char* name;
    int32_t capacity;
    std::vector<size_t> cuts;
    std::vector<size_t> packetsAfterEachMessage;
  };
  // The counts are running totals after each message. With cuts at 2 and 7 the messages hold 2, 5
  // and 55 bytes: half a prefix gives no packet, the rest of the first gives one, and the last
  // message brings the total to 4. In the ring of 50, the first 12 bytes are two packets; the
  // 44-byte packet then begins at index 12 and would reach 56, so it goes on at the start of the
  // ring.
  const Case cases[] = {
      {"all in one message", 64, {}, {4}},
      {"one message per packet", 64, {7, 12, 56}, {1, 2, 3, 4}},
      {"the prefix split across two messages", 64, {2, 7}, {0, 1, 4}},
      {"every byte alone", 64, [] {
         // Cuts at 1 to 61 split the 62 bytes into 62 messages of one byte.
         std::vector<size_t> every;
         for (size_t i = 1; i < 62; ++i) every.push_back(i);
         return every;
       }(), {}},
      {"a payload across the end of the ring", 50, {12, 30, 56}, {2, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCircleBuffer buffer(c.capacity);
    std::vector<std::vector<uint8_t>> out;
    std::vector<size_t> counts;
    for (const auto& message : SplitAt(stream, c.cuts)) {
      WriteAll(buffer, message);
      for (auto& payload : Drain(buffer)) out.push_back(std::move(payload));
      counts.push_back(out.size());
    }
    EXPECT_EQ(out, packets);
    // An empty list means that the case checks only the final packets, not when each came out.
    if (!c.packetsAfterEachMessage.empty()) {
      EXPECT_EQ(counts, c.packetsAfterEachMessage);
    }
    // Nothing may stay behind: the stream ends with its last packet, so all the room is free
    // again.
    EXPECT_EQ(buffer.remain(), buffer.capacity());
  }
}

// Random packets and random message sizes through small rings, against the
// stream they were cut from: many wraps, never a byte out of place.
TEST(CCircleBuffer, RandomSplitsThroughSmallRingsComeOutExactly) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // From 8 up, so that a prefix and some payload always fit. A payload of capacity - 4 bytes is
    // the longest that can be complete in the ring, since its prefix takes the other 4.
    auto capacity = static_cast<int32_t>(std::uniform_int_distribution<int>(8, 300)(random));
    auto packets = SamplePackets(200, static_cast<size_t>(capacity - 4), seed);
    std::vector<uint8_t> stream = Frame(packets);
    CCircleBuffer buffer(capacity);
    std::vector<std::vector<uint8_t>> out;
    size_t at = 0;
    while (at < stream.size()) {
      // After a drain the ring holds at most an incomplete packet, and a whole one fits, so at
      // least one byte must be free. The assertion also protects the next line, because a
      // distribution from 1 to 0 is not valid.
      int32_t room = buffer.remain();
      ASSERT_GT(room, 0) << "a complete packet was left in the ring";
      auto size = static_cast<size_t>(std::uniform_int_distribution<int>(1, room)(random));
      size = std::min(size, stream.size() - at);
      std::vector<uint8_t> message(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                   stream.begin() + static_cast<std::ptrdiff_t>(at + size));
      WriteAll(buffer, message);
      at += size;
      for (auto& payload : Drain(buffer)) out.push_back(std::move(payload));
      // Both positions must be wrapped back to 0 on reaching the capacity; a position left equal
      // to it would point one past the last byte.
      ASSERT_GE(buffer.start(), 0);
      ASSERT_LT(buffer.start(), capacity);
      ASSERT_GE(buffer.end(), 0);
      ASSERT_LT(buffer.end(), capacity);
    }
    EXPECT_EQ(out, packets);
  }
}

// Five bytes written and three read put the start at 3 and the end at 5. Six more take the end to
// 11, which wraps to 3. Start and end are then equal in a full ring just as in an empty one, so
// the positions alone cannot tell the two apart and remain() has to.
TEST(CCircleBuffer, AFullRingWithItsStartInsideReadsBackInOrder) {
  CCircleBuffer buffer(8);
  WriteAll(buffer, Bytes({1, 2, 3, 4, 5}));
  std::vector<uint8_t> scratch(3);
  buffer.Read(scratch, 3);
  WriteAll(buffer, Bytes({6, 7, 8, 9, 10, 11}));  // exactly fills it, across the end
  EXPECT_EQ(buffer.remain(), 0);
  EXPECT_EQ(buffer.start(), 3);
  EXPECT_EQ(buffer.end(), buffer.start());
  EXPECT_THAT(Stored(buffer), ElementsAre(4, 5, 6, 7, 8, 9, 10, 11));
  EXPECT_EQ(buffer.ReadShort(), 4 | 5 << 8);
  EXPECT_EQ(buffer.remain(), 2) << "ReadShort takes exactly 2 bytes";
  // These four bytes lie across the end of the ring: 6, 7 and 8 at indexes 5 to 7, and 9 at index
  // 0.
  EXPECT_EQ(buffer.ReadInt(), 6 | 7 << 8 | 8 << 16 | 9 << 24);
  EXPECT_THAT(Stored(buffer), ElementsAre(10, 11));

  // Joins the two bytes still stored, so Clear is tried on a full ring whose start is not 0.
  WriteAll(buffer, Bytes({12, 13, 14, 15, 16, 17}));
  buffer.Clear();
  EXPECT_EQ(buffer.remain(), 8) << "Clear frees the whole ring";
  EXPECT_EQ(buffer.start(), 0);
  EXPECT_EQ(buffer.end(), 0);
  WriteAll(buffer, Bytes({1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_THAT(Stored(buffer), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8));
}

// The low byte comes first and the top bit is the sign: FE FF FF FF is 0xFFFFFFFE, or -2, and 00
// 80 is 0x8000, or -32768.
TEST(CCircleBuffer, SignedLittleEndianNumbers) {
  CCircleBuffer buffer(16);
  WriteAll(buffer, Bytes({0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0x34, 0x12}));
  EXPECT_EQ(buffer.ReadInt(), -2);
  EXPECT_EQ(buffer.ReadShort(), -32768);
  EXPECT_EQ(buffer.ReadShort(), 0x1234);
}

// Copy is all or nothing: with 3 bytes stored, a request for 4 returns false and leaves the target
// untouched. A request for 2 succeeds and frees no room, so 5 of 8 bytes stay free.
TEST(CCircleBuffer, CopyKeepsTheBytes) {
  CCircleBuffer buffer(8);
  WriteAll(buffer, Bytes({1, 2, 3}));
  std::vector<uint8_t> out(4, 0);
  EXPECT_FALSE(buffer.Copy(out, 4));
  EXPECT_THAT(out, ElementsAre(0, 0, 0, 0)) << "nothing copied";
  EXPECT_TRUE(buffer.Copy(out, 2));
  EXPECT_THAT(out, ElementsAre(1, 2, 0, 0));
  EXPECT_EQ(buffer.remain(), 5);
}

// A packet longer than the ring minus its prefix can never be whole in it.
TEST(CCircleBuffer, APacketThatCannotFitNeverCompletes) {
  // Length 14 is not above the capacity of 16, so Peek does not reject it, but with its prefix the
  // packet needs 18 bytes. Peek keeps answering that nothing is complete, and the trouble shows
  // only when the next write finds no room.
  CCircleBuffer buffer(16);
  WriteAll(buffer, LengthPrefix(14));
  WriteAll(buffer, std::vector<uint8_t>(12, 7));
  EXPECT_EQ(buffer.remain(), 0);
  EXPECT_EQ(buffer.Peek(), std::nullopt);
  EXPECT_EQ(buffer.Peek(), std::nullopt);
  EXPECT_EQ(ErrorMessage([&] { WriteAll(buffer, Bytes({1})); }), "Buffer not enough to write");
}

// The failures, and what each leaves behind.
TEST(CCircleBuffer, FailuresLeaveTheRingAsTheyFoundItUnlessTheyConsume) {
  // One misuse or bad length per case, with the error text and the bytes expected to remain. Most
  // errors leave the stored bytes alone. A negative length is the exception: its 4-byte prefix is
  // consumed before the error, so eight stored bytes leave the last four.
  struct Case {
    const char* name;
    std::vector<uint8_t> stored;  // written into a ring of 16 after 10 bytes went through it
    std::function<void(CCircleBuffer&)> act;
    std::string error;
    std::vector<uint8_t> left;  // stored afterwards
  };
  // One byte too many for the first case: 6 of 16 are stored, which leaves room for 10.
  std::vector<uint8_t> eleven(11, 1);
  // The lengths include both ends of the int32 range. 0x7FFFFFFF must be refused without first
  // adding the prefix size, which would overflow. In the case with the caller's small buffer
  // enough bytes are stored, so it is the buffer's size that fails, not the ring.
  const Case cases[] = {
      {"write past the free room", Bytes({1, 2, 3, 4, 5, 6}), [&](CCircleBuffer& b) { WriteAll(b, eleven); },
       "Buffer not enough to write", Bytes({1, 2, 3, 4, 5, 6})},
      {"read past the stored bytes", Bytes({1, 2}),
       [](CCircleBuffer& b) {
         std::vector<uint8_t> out(3);
         b.Read(out, 3);
       },
       "Buff not enough to read", Bytes({1, 2})},
      {"ReadInt of 3 bytes", Bytes({1, 2, 3}), [](CCircleBuffer& b) { b.ReadInt(); }, "Buff not enough to read",
       Bytes({1, 2, 3})},
      {"a length above the capacity", Bytes({17, 0, 0, 0, 9}), [](CCircleBuffer& b) { b.Peek(); },
       "NetPack greater than[16]", Bytes({17, 0, 0, 0, 9})},
      {"a length far above it", Bytes({0xFF, 0xFF, 0xFF, 0x7F}), [](CCircleBuffer& b) { b.Peek(); },
       "NetPack greater than[16]", Bytes({0xFF, 0xFF, 0xFF, 0x7F})},
      {"a negative length", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0}), [](CCircleBuffer& b) { b.Peek(); },
       "NetPack length negative[-1]", Bytes({4, 0, 0, 0})},
      {"the most negative length", Bytes({0, 0, 0, 0x80}), [](CCircleBuffer& b) { b.Peek(); },
       "NetPack length negative[-2147483648]", {}},
      {"a count beyond the caller's buffer", Bytes({1, 2, 3, 4}),
       [](CCircleBuffer& b) {
         std::vector<uint8_t> small(2);
         b.Read(small, 3);
       },
       "Read count 3 does not fit a buffer of 2 bytes", Bytes({1, 2, 3, 4})},
      {"a negative count", Bytes({1}), [](CCircleBuffer& b) { b.Write(Bytes({1, 2}), -1); },
       "Write count -1 does not fit a buffer of 2 bytes", Bytes({1})},
      {"a write count beyond the source", Bytes({1}), [](CCircleBuffer& b) { b.Write(Bytes({1, 2}), 3); },
       "Write count 3 does not fit a buffer of 2 bytes", Bytes({1})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CCircleBuffer buffer(16);
    WriteAll(buffer, std::vector<uint8_t>(10, 0));
    std::vector<uint8_t> skip(10);
    buffer.Read(skip, 10);  // the stored bytes wrap
    WriteAll(buffer, c.stored);
    EXPECT_EQ(ErrorMessage([&] { c.act(buffer); }), c.error);
    EXPECT_EQ(Stored(buffer), c.left);
  }
}

// The prefix is not consumed by the error, so each further Peek meets the same 33 again. Clear
// discards it, and the ring then takes packets as before.
TEST(CCircleBuffer, AnOversizedLengthFailsEveryPeekUntilClear) {
  CCircleBuffer buffer(32);
  WriteAll(buffer, LengthPrefix(33));
  for (int i = 0; i < 3; ++i) EXPECT_THROW(buffer.Peek(), Error);
  buffer.Clear();
  WriteAll(buffer, Frame({Bytes({5})}));
  EXPECT_THAT(Drain(buffer), ElementsAre(Bytes({5})));
}

// Peek drops the zero prefix and returns nothing, though a complete packet is waiting behind it;
// the next Peek returns that one. An empty answer therefore does not prove that the ring holds no
// complete packet.
TEST(CCircleBuffer, AZeroLengthIsSkippedWithAnErrorLine) {
  LogCapture log;
  CCircleBuffer buffer(32);
  std::vector<uint8_t> stream = LengthPrefix(0);
  std::vector<uint8_t> next = Frame({Bytes({7, 8})});
  stream.insert(stream.end(), next.begin(), next.end());
  WriteAll(buffer, stream);
  EXPECT_EQ(buffer.Peek(), std::nullopt);
  EXPECT_EQ(log.CountContaining("Zero buffer dectect"), 1u);
  EXPECT_EQ(buffer.Peek(), Bytes({7, 8}));
}

// A size of 0 is accepted, unlike -1. An empty write and a Peek must then cope with a ring that
// has no index to point at.
TEST(CCircleBuffer, ANegativeSizeIsRefused) {
  EXPECT_EQ(ErrorMessage([] { CCircleBuffer buffer(-1); }), "A circle buffer cannot hold -1 bytes");
  CCircleBuffer empty(0);
  empty.Write(std::vector<uint8_t>{}, 0);
  EXPECT_EQ(empty.Peek(), std::nullopt);
}

}  // namespace
}  // namespace brio::test
