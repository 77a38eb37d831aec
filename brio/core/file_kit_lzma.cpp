// FileKit's LZMA-alone files: streamed through the codec, so that neither side
// has to fit in memory.
#include <filesystem>

#include <brio/core/detail/failure_report.h>
#include <brio/core/file_kit.h>
#include <brio/core/detail/file_stream.h>
#include <brio/core/detail/kit_async.h>
#include <brio/core/lzma_alone.h>

namespace brio {
namespace {

// The returned function refers to the stream without owning it, so the stream must outlive it. The
// methods below keep their streams as locals until Pack or Unpack has returned; To relies on the
// same rule.
LzmaAlone::Reader From(FileStream& file) {
  return [&file](std::span<uint8_t> buffer) { return file.Read(buffer); };
}

LzmaAlone::Writer To(FileStream& file) {
  return [&file](std::span<const uint8_t> bytes) { file.Write(bytes); };
}

}  // namespace

bool FileKit::CompressLZMA(const std::string& source, const std::string& dest) {
  if (!IsFile(source)) return false;
  return ReportFailure(false, [&] {
    CreateParentFolder(dest);
    // The source is opened before the destination, so if opening it throws, an existing
    // destination has not been replaced yet.
    FileStream in(source, FileStream::Mode::Read);
    FileStream out(dest, FileStream::Mode::Create);
    // The size goes in ahead of the data because the LZMA-alone header, which comes first, carries
    // the uncompressed length.
    LzmaAlone::Pack(std::filesystem::file_size(source), From(in), To(out));
    // Closing explicitly, inside the lambda, lets a failure at this last step still turn the
    // result into false.
    out.Close();
    return true;
  });
}

bool FileKit::UncompressLZMA(const std::string& source, const std::string& dest) {
  if (!IsFile(source)) return false;
  return ReportFailure(false, [&] {
    CreateParentFolder(dest);
    FileStream in(source, FileStream::Mode::Read);
    FileStream out(dest, FileStream::Mode::Create);
    LzmaAlone::Unpack(From(in), To(out));
    out.Close();
    return true;
  });
}

// The packed data is already in memory, so there is no source file to test and only the output is
// streamed.
bool FileKit::UncompressLZMA(const std::string& dest, const std::vector<uint8_t>& bytes) {
  return ReportFailure(false, [&] {
    CreateParentFolder(dest);
    FileStream out(dest, FileStream::Mode::Create);
    LzmaAlone::Unpack(std::span<const uint8_t>(bytes), To(out));
    out.Close();
    return true;
  });
}

std::shared_ptr<WaitRunOnThread> FileKit::CompressLZMAAsync(const std::string& source, const std::string& dest) {
  return RunKitAsync([=] { return CompressLZMA(source, dest); }, "Could not compress lzma" + dest);
}

std::shared_ptr<WaitRunOnThread> FileKit::UncompressLZMAAsync(const std::string& source, const std::string& dest) {
  return RunKitAsync([=] { return UncompressLZMA(source, dest); }, "Could not uncompress lzma" + dest);
}

// Here the destination is the first argument, unlike in the overload that takes a source file. The
// bytes are moved into the task, which keeps them alive until the work is done.
std::shared_ptr<WaitRunOnThread> FileKit::UncompressLZMAAsync(const std::string& dest, std::vector<uint8_t> bytes) {
  return RunKitAsync([dest, bytes = std::move(bytes)] { return UncompressLZMA(dest, bytes); },
                     "Could not uncompress lzma" + dest);
}

}  // namespace brio
