/*
 * Turns a boxed value into text by trying exact types in turn. std::any_cast converts nothing, so
 * a boxed int16_t or non-const char* matches no case and yields the type's implementation-defined
 * name.
 */
#include <brio/core/text.h>

#include <cstdint>

namespace brio {

std::string AnyToText(const std::any& value) {
  if (!value.has_value()) return "";
  if (auto* s = std::any_cast<std::string>(&value)) return *s;
  if (auto* c = std::any_cast<const char*>(&value)) return *c ? *c : "";
  if (auto* b = std::any_cast<bool>(&value)) return ToText(*b);
  if (auto* i = std::any_cast<int32_t>(&value)) return ToText(*i);
  if (auto* l = std::any_cast<int64_t>(&value)) return ToText(*l);
  if (auto* u = std::any_cast<uint32_t>(&value)) return ToText(*u);
  if (auto* f = std::any_cast<float>(&value)) return ToText(*f);
  if (auto* d = std::any_cast<double>(&value)) return ToText(*d);
  return value.type().name();
}

}  // namespace brio
