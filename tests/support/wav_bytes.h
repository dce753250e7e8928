#pragma once
// WAV files made in the test, for what sox does not write: loops, broken headers, exact samples.

#include <cstdint>
#include <vector>

#include "support/riff_writer.h"

namespace files_test {

struct WavFormat {
  std::uint16_t tag = 1;
  std::uint16_t channels = 1;
  std::uint32_t rate = 32000;
  std::uint16_t bits = 16;
};

// A 16-byte "fmt " chunk of the format.
Bytes FormatChunk(const WavFormat& format);
// A "smpl" chunk with one loop from frame start to frame end (loops: the count it claims).
Bytes LoopChunk(std::uint32_t start, std::uint32_t end, std::uint32_t loops = 1);
// A RIFF "WAVE" file in the extensible form, laid out as sox writes it for more than 16 bits or
// 2 channels (and other tools for every file): a 40-byte "fmt " chunk of tag 0xFFFE whose
// sub-format GUID carries the format's tag (and, with guid_tail, these last 14 bytes), a "fact"
// chunk, then the data.
Bytes ExtensibleWavFile(const WavFormat& format, const Bytes& data, const Bytes& guid_tail = {});
// A RIFF "WAVE" file: the format, the chunks given, then the data.
Bytes WavFile(const WavFormat& format, const Bytes& data, const std::vector<Bytes>& before_data = {});
Bytes Pcm16(const std::vector<int>& samples);

}  // namespace files_test
