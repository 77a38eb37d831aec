#pragma once
// The text form of a value, as log lines and formatted messages show it:
// strings as they are, booleans as True/False, numbers in their shortest
// round-trip form, and any type with a ToString() member through that member.
#include <any>
#include <concepts>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace brio {

template <class T>
concept HasToStringMember = requires(const T& value) {
  { value.ToString() } -> std::convertible_to<std::string>;
};

// Text form of a boxed value: strings, numbers and booleans; "" for an empty
// value; the type's name otherwise.
std::string AnyToText(const std::any& value);

// Appends the text form of `value` to `out` (what ToText returns), without a
// string of its own for strings, characters and numbers.
template <class T>
void AppendText(std::string& out, const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    out += value ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    if constexpr (std::is_pointer_v<V>) {
      if (value == nullptr) return;  // an absent C string reads as empty
    }
    out += std::string_view(value);
  } else if constexpr (std::is_same_v<V, char>) {
    out += value;
  } else if constexpr (std::is_enum_v<V>) {
    AppendText(out, static_cast<std::underlying_type_t<V>>(value));
  } else if constexpr (std::is_integral_v<V>) {
    const fmt::format_int digits(+value);  // short and char types as int
    out.append(digits.data(), digits.size());
  } else if constexpr (std::is_floating_point_v<V>) {
    fmt::format_to(std::back_inserter(out), "{}", value);
  } else if constexpr (HasToStringMember<V>) {
    out += std::string(value.ToString());
  } else if constexpr (std::is_pointer_v<V>) {
    if (value == nullptr) return;
    if constexpr (HasToStringMember<std::remove_pointer_t<V>>) {
      out += std::string(value->ToString());
    } else {
      fmt::format_to(std::back_inserter(out), "{}", static_cast<const void*>(value));
    }
  } else if constexpr (std::is_same_v<V, std::any>) {
    out += AnyToText(value);
  } else {
    fmt::format_to(std::back_inserter(out), "{}", value);
  }
}

template <class T>
std::string ToText(const T& value) {
  std::string text;
  AppendText(text, value);
  return text;
}


}  // namespace brio
