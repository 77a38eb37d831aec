// Loading a shared library from bytes: in memory, or through a temporary
// file that is gone once the library is loaded.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include <brio/engine/code/memory_library.h>
#include "support/error_message.h"
#include "support/temp_dir.h"

namespace brio::engine {
namespace {

using testing::HasSubstr;

// The file is read as text and copied into bytes, the form the loader takes.
std::vector<uint8_t> PlainLibrary() {
  std::string text = test::ReadFile(std::string(BRIO_TEST_MODULE_DIR) + "/libbrio_test_module_pool_probe.so");
  return {text.begin(), text.end()};
}

bool IsEmpty(const std::filesystem::path& folder) { return std::filesystem::is_empty(folder); }

TEST(MemoryLibrary, LoadsFromMemoryOrATemporaryFileAndLeavesNothingOnDisk) {
  for (LibraryStorage storage : {LibraryStorage::Memory, LibraryStorage::TemporaryFile}) {
    // A new folder for each way of loading, so that a file left behind by one cannot be blamed on
    // the other.
    test::TempDir temporary;
    LoadedLibrary library = LoadLibraryFromBytes(PlainLibrary(), "pool-probe", storage, temporary.path());
    // Must stop the test here: dlsym takes a null handle on Linux as a search through the whole
    // process, so the lookup below could succeed without the library.
    ASSERT_NE(library.handle, nullptr);
    EXPECT_EQ(library.storage, storage);
    EXPECT_NE(::dlsym(library.handle, "PoolProbeFileArray"), nullptr);
    EXPECT_TRUE(IsEmpty(temporary.path()));
  }
  // The in-memory file is what the process maps.
  EXPECT_THAT(test::ReadFile("/proc/self/maps"), HasSubstr("/memfd:pool-probe"));
}

TEST(MemoryLibrary, BytesThatAreNoLibraryAreRefusedWithTheLoadersReason) {
  // These bytes lack the magic number that starts an ELF file, so the loader refuses them.
  std::vector<uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'E', 'L', 'F'};
  for (LibraryStorage storage : {LibraryStorage::Memory, LibraryStorage::TemporaryFile}) {
    test::TempDir temporary;
    EXPECT_THAT(test::ErrorMessage([&] { LoadLibraryFromBytes(text, "junk", storage, temporary.path()); }),
                HasSubstr("the dynamic loader refused the library"));
    // The temporary file has to go on the failing path too.
    EXPECT_TRUE(IsEmpty(temporary.path()));
  }
}

}  // namespace
}  // namespace brio::engine
