#pragma once
// CCircleBuffer: a fixed ring of bytes between the messages received from
// the game server and the packet decoder. Messages of any length go in with
// Write; complete packets come out with Peek. A packet on the wire is
//
//   offset 0, 4 bytes: L, the payload length (signed 32-bit little-endian)
//   offset 4, L bytes: the payload
//
// and may arrive split over several messages, or several in one message:
//
//   buffer.Write(message, size);
//   while (auto payload = buffer.Peek()) Handle(*payload);
//
// The ring never grows: its bytes are allocated once, Write, Read and Copy
// are block copies of at most two pieces, and the only allocation per packet
// is the returned payload. Whatever lengths the server sends, no read or
// write leaves the ring and no payload larger than the ring is allocated.
//
// Failures (brio::Error; the buffer is unchanged unless said otherwise):
//   Write of more bytes than are free       "Buffer not enough to write"
//   Read of more bytes than are stored      "Buff not enough to read"
//   a length prefix above the capacity      "NetPack greater than[<capacity>]",
//     raised by every Peek until Clear, as the prefix stays in place
//   a negative length prefix                the 4 prefix bytes are removed,
//     then "NetPack length negative[<L>]"
//   a count below 0, or beyond the caller's buffer: "... count ..." (nothing
//     is copied)
// A length prefix of 0 is skipped: the error log gets "Zero buffer dectect"
// and that Peek returns none; the next one goes on with the following bytes.
//
// One thread (the main thread) owns a buffer.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace brio {

class CCircleBuffer {
 public:
  // A ring of `size` zeroed bytes, empty. brio::Error for a negative size.
  explicit CCircleBuffer(int32_t size);

  // Appends the first `count` bytes of `buffer`.
  void Write(std::span<const uint8_t> buffer, int32_t count);
  // Removes the `count` oldest bytes into buffer[0, count).
  void Read(std::span<uint8_t> buffer, int32_t count);
  // Copies the `count` oldest bytes into buffer[0, count) and keeps them;
  // false (nothing copied) when fewer are stored.
  bool Copy(std::span<uint8_t> buffer, int32_t count) const;
  // Removes and returns the next complete packet's payload; none while the
  // packet is incomplete (or fewer than 4 bytes are stored).
  std::optional<std::vector<uint8_t>> Peek();
  // Read of 4 bytes as a signed 32-bit little-endian number.
  int32_t ReadInt();
  // Read of 2 bytes as a signed 16-bit little-endian number.
  int16_t ReadShort();
  // Discards every stored byte.
  void Clear();

  int32_t capacity() const { return capacity_; }
  // Free bytes; capacity() - remain() are stored.
  int32_t remain() const { return remain_; }
  // The read index (oldest stored byte) and the write index (after the
  // newest), both in [0, capacity).
  int32_t start() const { return start_; }
  int32_t end() const { return end_; }

 private:
  // Copies `count` stored bytes from index `from` on, wrapping at the end.
  void CopyOut(int32_t from, uint8_t* out, int32_t count) const;

  int32_t start_ = 0;
  int32_t end_ = 0;
  int32_t capacity_;
  int32_t remain_;
  std::vector<uint8_t> array_;
  uint8_t bytes4_[4] = {};
};

}  // namespace brio
