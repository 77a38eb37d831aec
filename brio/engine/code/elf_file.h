#pragma once
// Just enough of the ELF format to tell a shared library for this machine
// from anything else and to read one of its sections, from bytes that came
// from outside: every offset and size is checked against the bytes first.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace brio::engine {

// brio::Error unless `bytes` are a 64-bit ELF shared library of this
// machine's architecture and byte order, saying which of these it is not.
void CheckSharedLibrary(std::span<const uint8_t> bytes);

// The contents of the section named `name` (the first one of that name);
// none when the file has no such section. brio::Error for a header or
// section table that points outside the bytes.
std::optional<std::span<const uint8_t>> FindElfSection(std::span<const uint8_t> bytes, std::string_view name);

}  // namespace brio::engine
