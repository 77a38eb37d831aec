#pragma once
// The text form of a value, as log lines and formatted messages show it:
// strings as they are, booleans as True/False, numbers in their shortest
// round-trip form, and any type with a ToString() member through that member.
#include <any>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

namespace brio {

template <class T>
concept HasToStringMember = requires(const T& value) {
  { value.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
std::string ToText(const T& value) {
  using V = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
    if constexpr (std::is_pointer_v<V>) {
      if (value == nullptr) return "";  // an absent C string reads as empty
    }
    return std::string(std::string_view(value));
  } else if constexpr (std::is_same_v<V, char>) {
    return std::string(1, value);
  } else if constexpr (std::is_arithmetic_v<V> || std::is_enum_v<V>) {
    if constexpr (std::is_enum_v<V>) {
      return fmt::format("{}", static_cast<std::underlying_type_t<V>>(value));
    } else {
      return fmt::format("{}", value);
    }
  } else if constexpr (HasToStringMember<V>) {
    return std::string(value.ToString());
  } else if constexpr (std::is_pointer_v<V>) {
    if (value == nullptr) return "";
    if constexpr (HasToStringMember<std::remove_pointer_t<V>>) {
      return std::string(value->ToString());
    } else {
      return fmt::format("{}", static_cast<const void*>(value));
    }
  } else if constexpr (std::is_same_v<V, std::any>) {
    return AnyToText(value);
  } else {
    return fmt::format("{}", value);
  }
}

// Text form of a boxed value: strings, numbers and booleans; "" for an empty
// value; the type's name otherwise.
std::string AnyToText(const std::any& value);

}  // namespace brio
