/*
 * Only brio::Error becomes text; an exception of another type reaches the caller.
 */
#include "support/error_text.h"

#include "engine/error.h"

namespace brio::test {

std::string ErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const brio::Error& error) {
    return error.what();
  }
  return "<no error>";
}

}  // namespace brio::test
