// WAV fixtures for the file modules' tests: files that sox writes, bytes built here for what
// sox does not write (loops, broken headers), and a reader of the files the recorder writes.
#pragma once

#include <cstdint>
#include <string>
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
// A RIFF "WAVE" file: the format, the chunks given, then the data.
Bytes WavFile(const WavFormat& format, const Bytes& data, const std::vector<Bytes>& before_data = {});
Bytes Pcm16(const std::vector<int>& samples);

// Writes the file with `sox -D -n <format> <path> <effect>`; false (and a test failure) when sox
// fails.
bool SoxWrite(const std::string& path, const std::string& format, const std::string& effect);
// What `sndfile-info` prints about the file.
std::string SndfileInfo(const std::string& path);

// A file the recorder wrote: its header fields and its samples (16-bit as integers, floats as
// they are).
struct WrittenWav {
  std::uint32_t riff_size = 0, data_size = 0, byte_rate = 0, rate = 0;
  std::uint16_t tag = 0, channels = 0, align = 0, bits = 0;
  std::vector<double> samples;
};
// Throws std::runtime_error when the file is not the 44-byte-header form.
WrittenWav ReadWrittenWav(const std::string& path);

}  // namespace files_test
