/*
 * Stores a byte stream in a fixed ring and cuts length-prefixed packets out of it. Write appends
 * at end_, while Read and Peek consume at start_, and both indices wrap to 0. Equal indices can
 * mean an empty ring or a full one, so remain_ decides how much is free or stored and must change
 * together with them.
 */
#include <brio/net/c_circle_buffer.h>

#include <algorithm>
#include <cstring>
#include <string>

#include <brio/core/log.h>
#include <brio/engine/error.h>

namespace brio {
namespace {

// A count that the caller's buffer cannot hold would copy past its end.
void CheckCount(const char* operation, int32_t count, size_t available) {
  if (count < 0 || static_cast<size_t>(count) > available) {
    throw Error(std::string(operation) + " count " + std::to_string(count) + " does not fit a buffer of " +
                std::to_string(available) + " bytes");
  }
}

int32_t DecodeInt32(const uint8_t* bytes) {
  // Each byte is widened to unsigned before its shift, so a high top byte does not run into a sign
  // bit. Bytes 2C 01 00 00 give 0x12C, which is 300.
  uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                   static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  return static_cast<int32_t>(value);
}

}  // namespace

CCircleBuffer::CCircleBuffer(int32_t size) : capacity_(size), remain_(size) {
  // Checked before the cast below, which would turn a negative size into a huge one.
  if (size < 0) throw Error("A circle buffer cannot hold " + std::to_string(size) + " bytes");
  array_.assign(static_cast<size_t>(size), 0);
}

void CCircleBuffer::Write(std::span<const uint8_t> buffer, int32_t count) {
  CheckCount("Write", count, buffer.size());
  if (count > remain_) throw Error("Buffer not enough to write");
  // Leaving here also keeps a ring of capacity 0 away from the modulo by capacity_ below.
  if (count == 0) return;
  remain_ -= count;
  // With capacity 8, end_ 6 and count 4, two bytes go to indices 6 and 7, two to 0 and 1, and end_
  // becomes 2.
  int32_t first = std::min(count, capacity_ - end_);
  std::memcpy(array_.data() + end_, buffer.data(), static_cast<size_t>(first));
  std::memcpy(array_.data(), buffer.data() + first, static_cast<size_t>(count - first));
  end_ = (end_ + count) % capacity_;
}

// Does not check that `count` bytes are stored; Read and Copy do so before calling.
void CCircleBuffer::CopyOut(int32_t from, uint8_t* out, int32_t count) const {
  if (count == 0) return;
  int32_t first = std::min(count, capacity_ - from);
  std::memcpy(out, array_.data() + from, static_cast<size_t>(first));
  std::memcpy(out + first, array_.data(), static_cast<size_t>(count - first));
}

void CCircleBuffer::Read(std::span<uint8_t> buffer, int32_t count) {
  CheckCount("Read", count, buffer.size());
  if (count > capacity_ - remain_) throw Error("Buff not enough to read");
  if (count == 0) return;
  CopyOut(start_, buffer.data(), count);
  remain_ += count;
  start_ = (start_ + count) % capacity_;
}

bool CCircleBuffer::Copy(std::span<uint8_t> buffer, int32_t count) const {
  CheckCount("Copy", count, buffer.size());
  if (count > capacity_ - remain_) return false;
  CopyOut(start_, buffer.data(), count);
  return true;
}

std::optional<std::vector<uint8_t>> CCircleBuffer::Peek() {
  if (capacity_ - remain_ < 4) return std::nullopt;
  // Copied rather than read, because the prefix must stay in place for the next Peek when the
  // payload is still incomplete.
  Copy(bytes4_, 4);
  int32_t length = DecodeInt32(bytes4_);
  if (length > capacity_) throw Error("NetPack greater than[" + std::to_string(capacity_) + "]");
  if (length == 0) {
    ReadInt();
    Log::Error("Zero buffer dectect");
    return std::nullopt;
  }
  if (length < 0) {
    ReadInt();
    throw Error("NetPack length negative[" + std::to_string(length) + "]");
  }
  // int64: a length near the capacity must not overflow with its prefix.
  if (capacity_ - remain_ < static_cast<int64_t>(length) + 4) return std::nullopt;
  // The whole packet is stored now, so the prefix can go. This moves start_ to the first payload
  // byte, which the copy below relies on.
  ReadInt();
  // Filled straight from the ring's (at most two) pieces, without zeroing it first.
  std::vector<uint8_t> payload;
  payload.reserve(static_cast<size_t>(length));
  // With capacity 16, start_ 14 and length 5, the pieces are indices 14 to 15 and 0 to 2, and
  // start_ ends at 19 % 16 = 3.
  int32_t first = std::min(length, capacity_ - start_);
  payload.insert(payload.end(), array_.begin() + start_, array_.begin() + start_ + first);
  payload.insert(payload.end(), array_.begin(), array_.begin() + (length - first));
  remain_ += length;
  start_ = (start_ + length) % capacity_;
  return payload;
}

int32_t CCircleBuffer::ReadInt() {
  Read(bytes4_, 4);
  return DecodeInt32(bytes4_);
}

int16_t CCircleBuffer::ReadShort() {
  Read(std::span<uint8_t>(bytes4_, 2), 2);
  // Going through uint16_t restores the sign: bytes FE FF give 0xFFFE, which is -2.
  return static_cast<int16_t>(static_cast<uint16_t>(bytes4_[0]) | static_cast<uint16_t>(bytes4_[1]) << 8);
}

void CCircleBuffer::Clear() {
  // The old bytes stay in array_, but with remain_ at capacity_ no read can reach them.
  start_ = 0;
  end_ = 0;
  remain_ = capacity_;
}

}  // namespace brio
