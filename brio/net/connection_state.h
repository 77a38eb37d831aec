#pragma once
// The states and reports of a ConnectionWS as an enumeration (the close and
// break codes 5 and 6 have no member here; see ConnectionWS).
#include <cstdint>

namespace brio {

enum class ConnectionState : int32_t {
  None = -2,
  Connecting = -1,
  Success = 0,
  Fail = 1,
  Connected = 2,
  Timeout = 3,
  Dispose = 4,
};

}  // namespace brio
