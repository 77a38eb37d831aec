// Bytes from the game server through the receive buffer, cut into messages
// of arbitrary sizes and carrying arbitrary length prefixes, against a
// plain model of the same stream: every payload that comes out is the next
// packet of the stream, no index leaves the ring, no payload is larger than
// the ring, and a failure leaves the buffer as the rules say.
//
// Input: 2 bytes of capacity (modulo 600), then steps of one selector byte;
// a write step takes a length byte and that many bytes of input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include <brio/engine/error.h>
#include <brio/net/c_circle_buffer.h>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

int32_t LengthAt(const std::deque<uint8_t>& model) {
  uint32_t value = model[0] | model[1] << 8 | model[2] << 16 | static_cast<uint32_t>(model[3]) << 24;
  return static_cast<int32_t>(value);
}

void Drop(std::deque<uint8_t>& model, size_t count) { model.erase(model.begin(), model.begin() + static_cast<std::ptrdiff_t>(count)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int32_t capacity = (data[0] | data[1] << 8) % 600;
  size_t at = 2;
  brio::CCircleBuffer buffer(capacity);
  std::deque<uint8_t> model;  // the stored bytes, oldest first
  while (at < size) {
    uint8_t step = data[at++];
    switch (step % 4) {
      case 0:
      case 1: {  // a message
        size_t length = at < size ? data[at++] : 0;
        if (step & 0x80) length *= 8;  // now and then a long one
        std::vector<uint8_t> message(length);
        for (auto& byte : message) byte = at < size ? data[at++] : 0;
        bool fits = static_cast<int64_t>(length) <= capacity - static_cast<int64_t>(model.size());
        try {
          buffer.Write(message, static_cast<int32_t>(length));
          Check(fits);
          model.insert(model.end(), message.begin(), message.end());
        } catch (const brio::Error&) {
          Check(!fits);
        }
        break;
      }
      case 2: {  // drain
        for (;;) {
          std::optional<std::vector<uint8_t>> payload;
          bool failed = false;
          try {
            payload = buffer.Peek();
          } catch (const brio::Error&) {
            failed = true;
          }
          if (model.size() < 4) {
            Check(!failed && !payload);
            break;
          }
          int32_t length = LengthAt(model);
          if (length > capacity) {
            Check(failed);
            break;
          }
          if (length < 0) {
            Check(failed);
            Drop(model, 4);
            continue;
          }
          Check(!failed);
          if (length == 0) {
            Check(!payload);
            Drop(model, 4);
            continue;
          }
          if (model.size() < static_cast<size_t>(length) + 4) {
            Check(!payload);
            break;
          }
          Check(payload && payload->size() == static_cast<size_t>(length));
          for (int32_t i = 0; i < length; ++i) Check((*payload)[static_cast<size_t>(i)] == model[static_cast<size_t>(i) + 4]);
          Drop(model, static_cast<size_t>(length) + 4);
        }
        break;
      }
      case 3: {  // a short read, or a clear
        if (step & 0x40) {
          buffer.Clear();
          model.clear();
          break;
        }
        try {
          int16_t value = buffer.ReadShort();
          Check(model.size() >= 2);
          Check(value == static_cast<int16_t>(model[0] | model[1] << 8));
          Drop(model, 2);
        } catch (const brio::Error&) {
          Check(model.size() < 2);
        }
        break;
      }
    }
    Check(buffer.capacity() - buffer.remain() == static_cast<int32_t>(model.size()));
    Check(capacity == 0 || (buffer.start() >= 0 && buffer.start() < capacity && buffer.end() >= 0 && buffer.end() < capacity));
  }
  return 0;
}
