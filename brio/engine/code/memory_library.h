#pragma once
// Loading a shared library from bytes held in memory, without leaving a
// copy on disk where the platform allows it.
//
// On Linux the bytes go into an anonymous in-memory file (memfd_create),
// sealed so that they cannot change once written, and the dynamic loader
// opens it through /proc/self/fd/<n>. The file stays open for the rest of
// the process: the loader knows libraries by path, and a closed descriptor's
// number (so its path) would be reused by the next one.
//
// Where memfd is not available (or TemporaryFile is asked for), the bytes
// go into a private temporary file (mode 0600, a fresh name) that is
// removed as soon as the library is loaded.
//
// A loaded library is never unloaded: the types it registers stay in use.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace brio::engine {

enum class LibraryStorage { Memory, TemporaryFile };

struct LoadedLibrary {
  void* handle = nullptr;  // for dlsym
  LibraryStorage storage = LibraryStorage::Memory;  // where it was loaded from
};

// Loads `bytes` with RTLD_NOW | RTLD_LOCAL; `name` labels the in-memory
// file (it shows in /proc/self/maps). brio::Error with the reason (the
// dynamic loader's message for a library it refuses).
LoadedLibrary LoadLibraryFromBytes(std::span<const uint8_t> bytes, std::string_view name,
                                   LibraryStorage preferred = LibraryStorage::Memory,
                                   const std::filesystem::path& temporaryFolder = std::filesystem::temp_directory_path());

}  // namespace brio::engine
