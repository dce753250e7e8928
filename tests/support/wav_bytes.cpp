/*
 * Puts WAV files together in memory, chunk by chunk. FormatChunk, LoopChunk and the sample bytes
 * from Pcm16 are the parts; WavFile and ExtensibleWavFile join such parts under one RIFF header
 * and differ in the format chunk they write.
 */
#include "support/wav_bytes.h"

namespace files_test {

Bytes FormatChunk(const WavFormat& format) {
  Bytes data;
  AppendU16(data, format.tag);
  AppendU16(data, format.channels);
  AppendU32(data, format.rate);
  // Bytes per second; the division comes last, so 32000 Hz mono at 16 bits gives 512000 / 8 =
  // 64000.
  AppendU32(data, format.rate * format.channels * format.bits / 8);
  AppendU16(data, static_cast<std::uint16_t>(format.channels * format.bits / 8));
  AppendU16(data, format.bits);
  return Chunk("fmt ", data);
}

Bytes LoopChunk(std::uint32_t start, std::uint32_t end, std::uint32_t loops) {
  // The seven 32-bit fields that a "smpl" chunk holds before its loop count, all zero.
  Bytes data(28, 0);
  AppendU32(data, loops);
  AppendU32(data, 0);  // sampler data
  AppendU32(data, 0);  // cue point
  AppendU32(data, 0);  // loop type
  AppendU32(data, start);
  AppendU32(data, end);
  AppendU32(data, 0);  // fraction
  AppendU32(data, 0);  // play count
  return Chunk("smpl", data);
}

Bytes WavFile(const WavFormat& format, const Bytes& data, const std::vector<Bytes>& before_data) {
  std::vector<Bytes> chunks{FormatChunk(format)};
  chunks.insert(chunks.end(), before_data.begin(), before_data.end());
  chunks.push_back(Chunk("data", data));
  return Riff("WAVE", chunks);
}

Bytes ExtensibleWavFile(const WavFormat& format, const Bytes& data, const Bytes& guid_tail) {
  WavFormat outer = format;
  outer.tag = 0xFFFE;
  Bytes fmt = FormatChunk(outer);
  fmt.erase(fmt.begin(), fmt.begin() + 8);  // its header, written again below
  AppendU16(fmt, 22);  // the extension's size
  AppendU16(fmt, format.bits);  // valid bits
  // One bit for each channel from the lowest up: 2 channels give 0x3, 6 give 0x3F.
  AppendU32(fmt, format.channels == 1 ? 0x4 : (1u << format.channels) - 1);  // the speakers, as sox sets them
  AppendU16(fmt, format.tag);
  const Bytes tail = guid_tail.empty() ? Bytes{0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38,
                                              0x9B, 0x71}
                                       : guid_tail;
  fmt.insert(fmt.end(), tail.begin(), tail.end());
  Bytes fact;
  // Counts frames, not samples: 12 bytes of 24-bit stereo are 2 frames.
  AppendU32(fact, static_cast<std::uint32_t>(data.size() / (format.channels * format.bits / 8)));
  return Riff("WAVE", {Chunk("fmt ", fmt), Chunk("fact", fact), Chunk("data", data)});
}

Bytes Pcm16(const std::vector<int>& samples) {
  Bytes bytes;
  // The cast keeps the low 16 bits, so -1 is stored as 0xFFFF.
  for (int sample : samples) AppendU16(bytes, static_cast<std::uint16_t>(sample));
  return bytes;
}

}  // namespace files_test
