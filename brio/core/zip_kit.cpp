/*
 * Runs the LZMA unpacker inside a failure wrapper, with nullopt as the result to return when
 * unpacking fails.
 */
#include <brio/core/zip_kit.h>

#include <brio/core/detail/failure_report.h>
#include <brio/core/lzma_alone.h>

namespace brio {

std::optional<std::vector<uint8_t>> ZipKit::UncompressLZMA(const std::vector<uint8_t>& source) {
  return ReportFailure<std::optional<std::vector<uint8_t>>>(std::nullopt, [&] { return LzmaAlone::Unpack(source); });
}

}  // namespace brio
