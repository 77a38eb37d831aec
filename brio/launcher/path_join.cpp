/*
 * Joins path parts, adding a slash only when a non-empty head lacks one.
 */
#include <brio/launcher/detail/path_join.h>

namespace brio::upgrade {

std::string JoinPath(std::string_view head, std::string_view tail) {
  std::string joined(head);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += tail;
  return joined;
}

}  // namespace brio::upgrade
