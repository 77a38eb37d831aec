#pragma once
// The one error type of the project. Operations that "fail with an error"
// throw it (or a type derived from it); everything else reports to the log.
#include <stdexcept>
#include <string>

namespace brio {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace brio
