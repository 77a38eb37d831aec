#pragma once
// TypeName<T>(): the simple name of a type, without its namespaces
// ("brio::SysDebug" gives "SysDebug"), worked out at compile time. Objects
// created for a type are named with it.
#include <string_view>

namespace brio::engine {
namespace detail {

template <class T>
constexpr std::string_view QualifiedTypeName() {
  // g++ and clang print "... [with T = ns::Name]" / "... [T = ns::Name]".
  std::string_view signature = __PRETTY_FUNCTION__;
  auto start = signature.find("T = ") + 4;
  auto end = signature.find_first_of(";]", start);
  return signature.substr(start, end - start);
}

constexpr std::string_view StripNamespaces(std::string_view name) {
  // The last "::" outside template arguments starts the simple name.
  int depth = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < name.size(); ++i) {
    if (name[i] == '<') ++depth;
    if (name[i] == '>') --depth;
    if (depth == 0 && name[i] == ':' && name[i + 1] == ':') start = i + 2;
  }
  return name.substr(start);
}

}  // namespace detail

template <class T>
constexpr std::string_view TypeName() {
  return detail::StripNamespaces(detail::QualifiedTypeName<T>());
}

}  // namespace brio::engine
