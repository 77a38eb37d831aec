#include <brio/engine/code/memory_library.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <brio/engine/error.h>

namespace brio::engine {
namespace {

std::string SystemReason() { return std::strerror(errno); }

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::string& where) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw Error("cannot write the library to " + where + ": " + SystemReason());
    bytes = bytes.subspan(static_cast<size_t>(written));
  }
}

void* Open(const std::string& path) {
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    throw Error("the dynamic loader refused the library: " + std::string(reason ? reason : "no reason given"));
  }
  return handle;
}

#if defined(__linux__) && defined(MFD_CLOEXEC)
// -1 when the kernel has no memfd (the caller falls back to a file).
int TryMemoryFile(std::span<const uint8_t> bytes, std::string_view name) {
  // The kernel refuses names above 249 bytes; the label only shows in /proc.
  int fd = ::memfd_create(std::string(name.substr(0, 200)).c_str(), MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (fd < 0) {
    if (errno == ENOSYS || errno == EINVAL) return -1;  // no memfd, or no sealing (older kernels)
    throw Error("cannot create an in-memory file: " + SystemReason());
  }
  try {
    WriteAll(fd, bytes, "an in-memory file");
    // What was checked is what runs: nothing can change the file now.
    if (::fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0) {
      throw Error("cannot seal the in-memory file: " + SystemReason());
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  return fd;
}
#else
int TryMemoryFile(std::span<const uint8_t>, std::string_view) { return -1; }
#endif

void* LoadFromTemporaryFile(std::span<const uint8_t> bytes, const std::filesystem::path& folder) {
  std::string path = (folder / "brio-code-XXXXXX").string();
  int fd = ::mkstemp(path.data());  // 0600, a name nobody else has
  if (fd < 0) throw Error("cannot create a temporary file in " + folder.string() + ": " + SystemReason());
  struct Cleanup {
    int fd;
    const std::string& path;
    ~Cleanup() {
      ::close(fd);
      ::unlink(path.c_str());
    }
  } cleanup{fd, path};
  WriteAll(fd, bytes, path);
  return Open(path);
}

}  // namespace

LoadedLibrary LoadLibraryFromBytes(std::span<const uint8_t> bytes, std::string_view name, LibraryStorage preferred,
                                   const std::filesystem::path& temporaryFolder) {
  if (preferred == LibraryStorage::Memory) {
    int fd = TryMemoryFile(bytes, name);
    if (fd >= 0) {
      try {
        return {Open("/proc/self/fd/" + std::to_string(fd)), LibraryStorage::Memory};
      } catch (...) {
        ::close(fd);  // nothing was loaded under its path
        throw;
      }
    }
  }
  return {LoadFromTemporaryFile(bytes, temporaryFolder), LibraryStorage::TemporaryFile};
}

}  // namespace brio::engine
