#pragma once
// Small, well-formed image and sound files for tests, made in memory.
#include <cstdint>
#include <string>
#include <vector>

namespace brio::test {

// A PNG of one IHDR (with a correct checksum), one IDAT of zero pixels and IEND.
std::vector<uint8_t> MakePng(uint32_t width, uint32_t height, uint8_t colorType = 6, uint8_t depth = 8);
// A baseline JPEG header: SOI, an APP0 segment, SOF0 with three components.
std::vector<uint8_t> MakeJpeg(uint16_t width, uint16_t height);
// A PCM WAVE file of silence, with an extra chunk before "fmt ".
std::vector<uint8_t> MakeWave(uint16_t channels, uint32_t frequency, uint16_t bits, uint32_t frames);

std::vector<uint8_t> Bytes(const std::string& text);

}  // namespace brio::test
