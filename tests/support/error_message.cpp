/*
 * Catches only Error and types derived from it; other exceptions reach the caller.
 */
#include "support/error_message.h"

#include <brio/engine/error.h>

namespace brio::test {

std::string ErrorMessage(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "<no error>";
}

}  // namespace brio::test
