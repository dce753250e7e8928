// WAV fixtures for the file modules' tests: files that sox writes, what sndfile-info reads, and a
// reader of the files the recorder writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/wav_bytes.h"

namespace files_test {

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
