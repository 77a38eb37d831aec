/*
 * Resolves an HTTP Range header against a content size into one offset and length. Another unit,
 * several ranges or malformed numbers give the default result, kept apart from a well-formed range
 * that lies outside the content.
 */
#include "content_server/byte_range.h"

#include <charconv>

namespace brio::tools {
namespace {

std::optional<uint64_t> ParseNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits that fit 64 bits; signs, trailing characters and overflow give
  // none.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

RangeResolution ResolveRange(std::string_view header, uint64_t size) {
  constexpr std::string_view unit = "bytes=";
  header = Trim(header);
  if (header.substr(0, unit.size()) != unit) return {};
  auto spec = Trim(header.substr(unit.size()));
  if (spec.find(',') != std::string_view::npos) return {};
  auto dash = spec.find('-');
  if (dash == std::string_view::npos) return {};
  auto firstText = Trim(spec.substr(0, dash));
  auto lastText = Trim(spec.substr(dash + 1));

  if (firstText.empty()) {  // suffix: the last n bytes
    auto suffix = ParseNumber(lastText);
    if (!suffix) return {};
    if (*suffix == 0 || size == 0) return {RangeRequest::Unsatisfiable, {}};
    // A suffix longer than the content means all of it: "bytes=-500" of 100 bytes gives offset 0,
    // length 100.
    uint64_t length = *suffix < size ? *suffix : size;
    return {RangeRequest::Satisfiable, {size - length, length}};
  }
  auto first = ParseNumber(firstText);
  if (!first) return {};
  // Avoids wrapping below zero for empty content, which the check against `size` below then
  // rejects.
  uint64_t last = size == 0 ? 0 : size - 1;
  if (!lastText.empty()) {
    auto requestedLast = ParseNumber(lastText);
    if (!requestedLast || *requestedLast < *first) return {};
    if (*requestedLast < last) last = *requestedLast;
  }
  if (*first >= size) return {RangeRequest::Unsatisfiable, {}};
  // Both ends are inclusive: "bytes=90-200" of 100 bytes has `last` cut to 99, giving offset 90,
  // length 10.
  return {RangeRequest::Satisfiable, {*first, last - *first + 1}};
}

}  // namespace brio::tools
