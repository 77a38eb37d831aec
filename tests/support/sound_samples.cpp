/*
 * Makes a sine tone as floats and packs samples into a 16-bit WAVE file or an Ogg Vorbis stream.
 * ToneWave calls Tone itself, while EncodeVorbis takes interleaved samples from its caller. In the
 * encoder, samples go into the analysis buffer, come out as blocks, become packets and fill Ogg
 * pages, whose bytes are appended to the result.
 */
#include "support/sound_samples.h"

#include "support/byte_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

#include <vorbis/vorbisenc.h>

namespace brio::test {
namespace {

// The page only points at memory of the stream, so its bytes are copied before the next page is
// taken.
void PutPage(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<float> Tone(float hertz, float seconds, float amplitude, int channels, int rate) {
  // Rounded, so that a product just under a whole number does not lose a frame.
  const auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
  std::vector<float> samples;
  samples.reserve(frames * static_cast<size_t>(channels));
  for (size_t frame = 0; frame < frames; ++frame) {
    // Computed from the frame's index instead of summed up, so rounding errors do not grow along
    // the tone.
    double phase = 2.0 * std::numbers::pi * hertz * static_cast<double>(frame) / rate;
    for (int channel = 0; channel < channels; ++channel) samples.push_back(amplitude * static_cast<float>(std::sin(phase)));
  }
  return samples;
}

std::vector<uint8_t> ToneWave(float hertz, float seconds, float amplitude, int channels, int rate) {
  std::vector<float> samples = Tone(hertz, seconds, amplitude, channels, rate);
  const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // 36 is "WAVE" (4), the "fmt " chunk (24) and the header of "data" (8).
  PutLittle(out, 36 + dataSize, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLittle(out, 16, 4);
  PutLittle(out, 1, 2);
  PutLittle(out, static_cast<uint32_t>(channels), 2);
  PutLittle(out, static_cast<uint32_t>(rate), 4);
  PutLittle(out, static_cast<uint32_t>(rate * channels * 2), 4);
  PutLittle(out, static_cast<uint32_t>(channels * 2), 2);
  PutLittle(out, 16, 2);
  PutTag(out, "data");
  PutLittle(out, dataSize, 4);
  // Samples must lie within -1..1 to fit 16 bits: 0.5 becomes 16384 and -1 becomes -32767. The
  // unsigned cast keeps the two's complement bits.
  for (float sample : samples) PutLittle(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(sample * 32767.0f))), 2);
  return out;
}

std::vector<uint8_t> EncodeVorbis(const std::vector<float>& samples, int channels, int rate) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) throw std::runtime_error("vorbis_encode_init_vbr failed");
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 17);

  std::vector<uint8_t> out;
  ogg_page page;
  ogg_packet header, commentPacket, codebooks;
  // The three header packets must come first and in this order. The flush below forces them out,
  // so that audio starts on a new page.
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentPacket);
  ogg_stream_packetin(&stream, &codebooks);
  while (ogg_stream_flush(&stream, &page) != 0) PutPage(out, page);

  const size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0.
    const size_t chunk = std::min<size_t>(1024, frames - done);
    if (chunk == 0) {
      // Zero frames tell the encoder that the input is over. It then marks its last packet, and
      // the page that carries the mark ends the outer loop.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
      for (size_t frame = 0; frame < chunk; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
          // The encoder wants one array per channel, so the interleaved samples are separated
          // here.
          buffer[channel][frame] = samples[(done + frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
        }
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        // Gives a page only once enough data has gathered or the stream ends, so many packets
        // yield none.
        while (ogg_stream_pageout(&stream, &page) != 0) {
          PutPage(out, page);
          if (ogg_page_eos(&page) != 0) ended = true;
        }
      }
    }
  }
  // Torn down in reverse order of setup: the block and the analysis state depend on info, which
  // goes last.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

}  // namespace brio::test
