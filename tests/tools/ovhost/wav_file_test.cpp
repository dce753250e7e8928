/*
 * Checks ovhost's WAV reading and writing, mostly on files assembled in memory. The byte helpers
 * build chunks, riff joins them behind a RIFF/WAVE header, and parseWav gets the result, so a test
 * can damage one field and leave the others right. The round trip and the missing-file test go
 * through the file system instead. Order matters in both file kinds: chunks are parsed in the
 * order given to riff, and the writer is closed before its file is read.
 */
#include "ovhost/wav_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using ovhost::WavData;
using ovhost::WavError;

using Bytes = std::vector<unsigned char>;

// Appends byte by byte: g++ 12 warns falsely about vector::insert of a few bytes.
void append(Bytes& bytes, const Bytes& more) {
  for (unsigned char byte : more) {
    bytes.push_back(byte);
  }
}
// Takes exactly four characters and no NUL, so a shorter id needs its trailing space, as in "fmt
// ".
void put(Bytes& bytes, const char* id) {
  for (int i = 0; i < 4; ++i) {
    bytes.push_back(static_cast<unsigned char>(id[i]));
  }
}
// WAV fields are little-endian, so the low byte goes first: 0xFFFE becomes FE FF.
void put16(Bytes& bytes, uint32_t value) {
  bytes.push_back(static_cast<unsigned char>(value));
  bytes.push_back(static_cast<unsigned char>(value >> 8));
}
void put32(Bytes& bytes, uint32_t value) {
  put16(bytes, value & 0xFFFF);
  put16(bytes, value >> 16);
}

struct FormatFields {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 44100;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: the right one
};

Bytes fmtChunk(const FormatFields& f) {
  Bytes chunk;
  put(chunk, "fmt ");
  put32(chunk, 16);
  put16(chunk, f.tag);
  put16(chunk, f.channels);
  put32(chunk, f.rate);
  // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes per frame. The division rounds down, so
  // 12-bit mono would give 1; that case passes its own value.
  const uint16_t align =
      f.blockAlign >= 0 ? static_cast<uint16_t>(f.blockAlign) : f.channels * f.bits / 8;
  put32(chunk, f.rate * align);
  put16(chunk, align);
  put16(chunk, f.bits);
  return chunk;
}

// The declared size can differ from the body's to fake damage. It is 64 bits wide so that
// 0xFFFFFFFF stays distinct from the -1 that means the true size.
Bytes chunk(const char* id, const Bytes& body, int64_t declaredSize = -1) {
  Bytes bytes;
  put(bytes, id);
  put32(bytes, declaredSize >= 0 ? static_cast<uint32_t>(declaredSize)
                                 : static_cast<uint32_t>(body.size()));
  append(bytes, body);
  return bytes;
}

Bytes riff(const std::vector<Bytes>& chunks) {
  Bytes bytes;
  put(bytes, "RIFF");
  // The RIFF size stays 0 in these files, so the tests that expect success also require a parser
  // that does not rely on it.
  put32(bytes, 0);
  put(bytes, "WAVE");
  for (const Bytes& c : chunks) {
    append(bytes, c);
  }
  return bytes;
}

TEST(WavFile, WrittenFloatFileReadsBack) {
  // The process id keeps test processes that run at the same time from sharing one file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("ovhost_wav_" + std::to_string(::getpid()) + ".wav"))
                               .string();
  const std::vector<float> left = {0.0f, 0.5f, -1.0f, 0.25f, 1e-3f};
  const std::vector<float> right = {1.0f, -0.5f, 0.75f, 0.0f, -1e-3f};
  {
    ovhost::WavWriter writer(path, 2, 48000);
    const float* first[] = {left.data(), right.data()};
    writer.write(first, 3);
    // The second block starts at frame 3, so the five frames read back in order only if write
    // appends to the first block.
    const float* rest[] = {left.data() + 3, right.data() + 3};
    writer.write(rest, 2);
    writer.close();
  }
  const WavData data = ovhost::readWavFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(data.sampleRate, 48000u);
  EXPECT_EQ(data.channels, 2);
  ASSERT_EQ(data.frames(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    // Exact comparison is right here because float samples are stored without conversion.
    EXPECT_EQ(data.sample(i, 0), left[i]);
    EXPECT_EQ(data.sample(i, 1), right[i]);
  }
}

TEST(WavFile, DecodesEachSampleFormat) {
  // The bytes are little-endian and scale to -1..1. 8-bit samples are unsigned around 128, so 0x40
  // gives (64 - 128) / 128 = -0.5. The wider integers are signed: 0xC000 is -16384, and -16384 /
  // 32768 = -0.5.
  const struct {
    const char* what;
    FormatFields format;
    Bytes data;
    float expected;
  } cases[] = {
      {"8-bit", {1, 1, 8000, 8}, {0x40}, -0.5f},
      {"16-bit", {1, 1, 8000, 16}, {0x00, 0xC0}, -0.5f},
      {"24-bit", {1, 1, 8000, 24}, {0x00, 0x00, 0x40}, 0.5f},
      {"32-bit", {1, 1, 8000, 32}, {0x00, 0x00, 0x00, 0xC0}, -0.5f},
      {"float", {3, 1, 8000, 32}, {0x00, 0x00, 0x00, 0x3F}, 0.5f},
      {"double", {3, 1, 8000, 64}, {0, 0, 0, 0, 0, 0, 0xE0, 0xBF}, -0.5f},
  };
  for (const auto& c : cases) {
    const WavData data = ovhost::parseWav(riff({fmtChunk(c.format), chunk("data", c.data)}));
    ASSERT_EQ(data.frames(), 1u) << c.what;
    EXPECT_EQ(data.sample(0, 0), c.expected) << c.what;
  }
}

TEST(WavFile, ReadsExtensibleFormatAndSkipsOddChunks) {
  Bytes extensible;
  put16(extensible, 0xFFFE);
  put16(extensible, 1);
  put32(extensible, 22050);
  put32(extensible, 22050 * 4);
  put16(extensible, 4);
  put16(extensible, 32);
  put16(extensible, 22);
  put16(extensible, 32);
  put32(extensible, 4);
  put32(extensible, 3);  // the float sub-format
  // The fields so far take 28 bytes; the zeros complete the 16-byte sub-format id, so this test
  // needs the format to be taken from its first bytes.
  extensible.resize(40, 0);
  // The declared size is 3 and leaves out the pad byte. A reader that did not skip the pad would
  // look for the next chunk id one byte early.
  Bytes odd = chunk("LIST", {1, 2, 3});
  odd.push_back(0);  // pad byte
  const Bytes bytes =
      riff({chunk("fmt ", extensible), odd, chunk("data", {0x00, 0x00, 0x80, 0x3F})});
  const WavData data = ovhost::parseWav(bytes);
  EXPECT_EQ(data.sampleRate, 22050u);
  ASSERT_EQ(data.frames(), 1u);
  EXPECT_EQ(data.sample(0, 0), 1.0f);
}

TEST(WavFile, RefusesDamagedAndUnsupportedFiles) {
  const Bytes goodData = chunk("data", {0, 0});
  Bytes shortFmt = chunk("fmt ", {1, 0, 1, 0});
  Bytes notWave = riff({fmtChunk({}), goodData});
  // Offset 8 holds the form type, after "RIFF" and the size field.
  std::memcpy(notWave.data() + 8, "AVI ", 4);
  // Apart from the first two, each case has a single defect. The 12-bit and no-channel cases state
  // an alignment of 2, so that a computed 1 or 0 does not add a second one.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"header only", {'R', 'I', 'F', 'F'}},
      {"not WAVE", notWave},
      {"chunk past the end", riff({fmtChunk({}), chunk("data", {0, 0}, 1000)})},
      {"huge chunk size", riff({chunk("fmt ", {}, 0xFFFFFFFF)})},
      {"short fmt", riff({shortFmt, goodData})},
      {"no fmt", riff({goodData})},
      {"no data", riff({fmtChunk({})})},
      {"unknown encoding", riff({fmtChunk({2, 1, 44100, 16}), goodData})},
      {"12-bit", riff({fmtChunk({1, 1, 44100, 12, 2}), goodData})},
      {"16-bit float", riff({fmtChunk({3, 1, 44100, 16}), goodData})},
      {"no channels", riff({fmtChunk({1, 0, 44100, 16, 2}), goodData})},
      {"no rate", riff({fmtChunk({1, 1, 0, 16}), goodData})},
      {"wrong alignment", riff({fmtChunk({1, 2, 44100, 16, 3}), goodData})},
      {"short extensible", riff({fmtChunk({0xFFFE, 1, 44100, 16}), goodData})},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(ovhost::parseWav(c.bytes), WavError) << c.what;
  }
}

TEST(WavFile, MissingFileIsAnError) {
  EXPECT_THROW(ovhost::readWavFile("/nonexistent/in.wav"), WavError);
  // The writer has to fail in its constructor, before any samples are handed over.
  EXPECT_THROW(ovhost::WavWriter("/nonexistent/out.wav", 1, 44100), WavError);
}

}  // namespace
