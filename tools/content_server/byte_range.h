#pragma once
// The single byte range of an HTTP Range header, resolved against a body size.
#include <cstdint>
#include <optional>
#include <string_view>

namespace brio::tools {

struct ByteRange {
  uint64_t first = 0;   // offset of the first byte
  uint64_t length = 0;  // number of bytes, at least 1
};

enum class RangeRequest {
  None,           // no usable Range header: answer with the whole body
  Satisfiable,    // answer 206 with the resolved range
  Unsatisfiable,  // answer 416
};

struct RangeResolution {
  RangeRequest kind = RangeRequest::None;
  ByteRange range;
};

// Resolves a Range header value ("bytes=a-b", "bytes=a-", "bytes=-n")
// against a body of `size` bytes. A header that does not parse, or that asks
// for several ranges, is ignored (the whole body is served), as HTTP allows;
// an end past the body is clamped to the last byte; a start at or past the
// end of the body, or a zero-length suffix, is unsatisfiable.
RangeResolution ResolveRange(std::string_view header, uint64_t size);

}  // namespace brio::tools
