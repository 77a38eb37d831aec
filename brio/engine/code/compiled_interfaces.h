#pragma once
// The interfaces that code compiled with these headers is built against,
// as interface lines (interface.h), worked out while compiling. A game
// module stamps them into its record (module_entry.h); libbrio compiles the
// same text as what the running process provides (code_loader.h).
//
// The names, in this order, are the interface images a deployment ships
// under "Assets/Content/Core/" + name + ".bytes":
//   brio-framework  the framework layers of libbrio: library version, digest of their public headers
//   brio-engine     the engine layer of libbrio: the same for its headers
//   libstdc++       the C++ standard library: soname major and release, string ABI as tag
//   libfmt          formatting, in brio's public headers: its version
//   nlohmann-json   JSON, header-only, in brio's public headers: its version, which must match exactly
//   libc            the C library (threads included): its version
#include <cstddef>
#include <features.h>

#include <array>
#include <string_view>

#include <fmt/core.h>
#include <nlohmann/json_fwd.hpp>

#include <brio/engine/code/built_interfaces.h>

namespace brio::engine::detail {

inline constexpr size_t kRecordCapacity = 1024;

// Text built while compiling; writing past its end stops the compile.
struct FixedText {
  std::array<char, kRecordCapacity> data{};
  size_t size = 0;

  constexpr FixedText& Add(std::string_view text) {
    for (char c : text) data[size++] = c;
    return *this;
  }
  constexpr FixedText& Add(unsigned long value) {
    char digits[20] = {};
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    while (count > 0) data[size++] = digits[--count];
    return *this;
  }
  constexpr std::string_view view() const { return {data.data(), size}; }
};

constexpr FixedText& AddCompiledInterfaces(FixedText& text) {
  text.Add("interface brio-framework ").Add(BRIO_LIBRARY_VERSION).Add(" ").Add(BRIO_FRAMEWORK_HEADERS_DIGEST).Add("\n");
  text.Add("interface brio-engine ").Add(BRIO_LIBRARY_VERSION).Add(" ").Add(BRIO_ENGINE_HEADERS_DIGEST).Add("\n");
#if defined(_GLIBCXX_RELEASE)
  text.Add("interface libstdc++ 6.").Add(static_cast<unsigned long>(_GLIBCXX_RELEASE));
  text.Add(_GLIBCXX_USE_CXX11_ABI ? " cxx11\n" : " cow\n");
#elif defined(_LIBCPP_VERSION)
  text.Add("interface libc++ ").Add(static_cast<unsigned long>(_LIBCPP_ABI_VERSION)).Add(".");
  text.Add(static_cast<unsigned long>(_LIBCPP_VERSION)).Add(" -\n");
#endif
  text.Add("interface libfmt ").Add(static_cast<unsigned long>(FMT_VERSION / 10000)).Add(".");
  text.Add(static_cast<unsigned long>(FMT_VERSION / 100 % 100)).Add(".").Add(static_cast<unsigned long>(FMT_VERSION % 100));
  text.Add(" -\n");
  FixedText json;
  json.Add(static_cast<unsigned long>(NLOHMANN_JSON_VERSION_MAJOR)).Add(".");
  json.Add(static_cast<unsigned long>(NLOHMANN_JSON_VERSION_MINOR)).Add(".");
  json.Add(static_cast<unsigned long>(NLOHMANN_JSON_VERSION_PATCH));
  text.Add("interface nlohmann-json ").Add(json.view()).Add(" ").Add(json.view()).Add("\n");
#if defined(__GLIBC__)
  text.Add("interface libc ").Add(static_cast<unsigned long>(__GLIBC__)).Add(".");
  text.Add(static_cast<unsigned long>(__GLIBC_MINOR__)).Add(" -\n");
#endif
  return text;
}

// The interface lines of this compile.
constexpr FixedText CompiledInterfaces() {
  FixedText text;
  return AddCompiledInterfaces(text);
}

}  // namespace brio::engine::detail
