// WAV files: a reader for PCM and float files of any common width, and a 32-bit float writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovhost {

class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct WavData {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  std::vector<float> samples;  // interleaved, full scale at 1.0

  std::size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
  float sample(std::size_t frame, uint16_t channel) const {
    return samples[frame * channels + channel];
  }
};

// The bytes are outside data: every size is checked against what remains. Throws WavError.
WavData parseWav(std::span<const unsigned char> bytes);
WavData readWavFile(const std::string& path);

class WavWriter {
 public:
  WavWriter(const std::string& path, uint16_t channels, uint32_t sampleRate);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // One pointer per channel, each to frames samples.
  void write(const float* const* channels, std::size_t frames);
  // Writes the final sizes into the header; throws WavError when the file cannot be completed.
  void close();

 private:
  void writeHeader();

  std::FILE* file_;
  std::string path_;
  uint16_t channels_;
  uint32_t sampleRate_;
  uint64_t frames_ = 0;
  std::vector<unsigned char> interleaved_;
};

}  // namespace ovhost
