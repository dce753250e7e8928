/*
 * Decodes WAV files to interleaved floats and writes float WAV files block by block. For reading,
 * readWavFile loads the whole file and parseWav walks its chunks; parseFormat vets the format
 * first, and decodeSample relies on those checks. For writing, the constructor puts down a header
 * for zero frames, write appends samples and counts frames, and close rewrites the header with the
 * final sizes. A file's header therefore matches its contents once close has succeeded.
 */
#include "ovhost/wav_file.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

namespace ovhost {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint16_t kMaxChannels = 256;
constexpr uint32_t kMaxSampleRate = 4'000'000;
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 31;

// Assembles the little-endian value byte by byte, so the host's byte order does not matter. The
// caller makes sure that both bytes exist.
uint16_t read16(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t read32(std::span<const unsigned char> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool hasId(std::span<const unsigned char> bytes, std::size_t at, const char* id) {
  return std::memcmp(bytes.data() + at, id, 4) == 0;
}

struct Format {
  uint16_t encoding;  // kFormatPcm or kFormatFloat
  uint16_t channels;
  uint32_t sampleRate;
  // Bytes in one frame, all channels together.
  uint16_t blockAlign;
  uint16_t bits;
};

// What it returns has a width decodeSample knows and a nonzero blockAlign, which parseWav divides
// by. A new width has to be added in both places.
Format parseFormat(std::span<const unsigned char> chunk) {
  if (chunk.size() < 16) {
    throw WavError("fmt chunk is too short");
  }
  Format format{read16(chunk, 0), read16(chunk, 2), read32(chunk, 4), read16(chunk, 12),
                read16(chunk, 14)};
  if (format.encoding == kFormatExtensible) {
    // The extension's 22 bytes follow the 16 basic ones and their own 2-byte size, which makes 40.
    if (chunk.size() < 40 || read16(chunk, 16) < 22) {
      throw WavError("extensible fmt chunk is too short");
    }
    format.encoding = static_cast<uint16_t>(read32(chunk, 24));  // the sub-format's first field
  }
  if (format.encoding != kFormatPcm && format.encoding != kFormatFloat) {
    throw WavError("unsupported sample format " + std::to_string(format.encoding));
  }
  const bool pcmWidth =
      format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32;
  const bool floatWidth = format.bits == 32 || format.bits == 64;
  if (format.encoding == kFormatPcm ? !pcmWidth : !floatWidth) {
    throw WavError("unsupported sample width of " + std::to_string(format.bits) + " bits");
  }
  if (format.channels == 0 || format.channels > kMaxChannels) {
    throw WavError("unsupported channel count " + std::to_string(format.channels));
  }
  if (format.sampleRate == 0 || format.sampleRate > kMaxSampleRate) {
    throw WavError("unsupported sample rate " + std::to_string(format.sampleRate));
  }
  // Stereo at 24 bits must give 2 * 3 = 6. parseWav steps through samples by width alone, so
  // padding inside a frame cannot be accepted.
  if (format.blockAlign != format.channels * (format.bits / 8)) {
    throw WavError("block alignment does not match channels and sample width");
  }
  return format;
}

float decodeSample(const Format& format, const unsigned char* at) {
  switch (format.bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1.0 and 255 about 0.992.
      return (static_cast<float>(at[0]) - 128.0f) / 128.0f;
    case 16:
      // The cast to int16_t brings in the sign: 0x8000 becomes -32768, hence -1.0.
      return static_cast<float>(static_cast<int16_t>(at[0] | at[1] << 8)) / 32768.0f;
    case 24: {
      // The three bytes go to the top of the word so that the shift back down carries the sign: FF
      // FF FF becomes 0xFFFFFF00, which is -256, and then -1.
      const uint32_t raw = static_cast<uint32_t>(at[0]) << 8 | static_cast<uint32_t>(at[1]) << 16 |
                           static_cast<uint32_t>(at[2]) << 24;
      return static_cast<float>(static_cast<int32_t>(raw) >> 8) / 8388608.0f;
    }
    case 32: {
      const uint32_t raw = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
      if (format.encoding == kFormatFloat) {
        float value;
        std::memcpy(&value, &raw, sizeof value);
        return value;
      }
      // A double holds any 32-bit integer exactly, so rounding happens once, in the conversion to
      // float.
      return static_cast<float>(static_cast<double>(static_cast<int32_t>(raw)) / 2147483648.0);
    }
    default: {  // 64-bit float
      uint64_t raw = 0;
      for (int i = 7; i >= 0; --i) {
        raw = raw << 8 | at[i];
      }
      double value;
      std::memcpy(&value, &raw, sizeof value);
      return static_cast<float>(value);
    }
  }
}

}  // namespace

WavData parseWav(std::span<const unsigned char> bytes) {
  // The length test comes first because hasId reads without checking. The RIFF size field is not
  // consulted; the real byte count bounds the walk.
  if (bytes.size() < 12 || !hasId(bytes, 0, "RIFF") || !hasId(bytes, 8, "WAVE")) {
    throw WavError("not a RIFF WAVE file");
  }
  std::optional<Format> format;
  std::span<const unsigned char> data;
  bool haveData = false;
  std::size_t at = 12;
  // Needs at to be no larger than bytes.size(), or the unsigned subtraction would wrap to a huge
  // value.
  while (bytes.size() - at >= 8) {
    const uint32_t size = read32(bytes, at + 4);
    const std::size_t bodyStart = at + 8;
    // Comparing with what remains, instead of adding size to the offset, leaves no sum to
    // overflow.
    if (size > bytes.size() - bodyStart) {
      throw WavError("a chunk runs past the end of the file");
    }
    const auto body = bytes.subspan(bodyStart, size);
    // Either chunk may come first, so decoding waits until the walk is over. A repeated chunk
    // replaces the earlier one.
    if (hasId(bytes, at, "fmt ")) {
      format = parseFormat(body);
    } else if (hasId(bytes, at, "data")) {
      data = body;
      haveData = true;
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is forgiven.
    at = bodyStart + size + (size & 1u);
    // An odd-sized last chunk without its pad byte puts at one past the end; leaving here keeps
    // the loop's subtraction from wrapping.
    if (at > bytes.size()) {
      break;
    }
  }
  if (!format) {
    throw WavError("no fmt chunk");
  }
  if (!haveData) {
    throw WavError("no data chunk");
  }
  WavData result;
  result.sampleRate = format->sampleRate;
  result.channels = format->channels;
  // An incomplete last frame is dropped: 10 bytes with a blockAlign of 4 give 2 frames.
  const std::size_t frames = data.size() / format->blockAlign;
  const std::size_t width = format->bits / 8;
  result.samples.resize(frames * format->channels);
  for (std::size_t i = 0; i < result.samples.size(); ++i) {
    result.samples[i] = decodeSample(*format, data.data() + i * width);
  }
  return result;
}

WavData readWavFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    throw WavError("cannot open " + path);
  }
  std::vector<unsigned char> bytes;
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  // tellg reports failure as -1, which this test also catches.
  if (size < 0 || static_cast<uint64_t>(size) > kMaxFileBytes) {
    throw WavError(path + " is too large");
  }
  file.seekg(0);
  bytes.resize(static_cast<std::size_t>(size));
  if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
    throw WavError("cannot read " + path);
  }
  try {
    return parseWav(bytes);
  } catch (const WavError& error) {
    // parseWav sees bytes alone, so the path is added to its message here.
    throw WavError(path + ": " + error.what());
  }
}

namespace {

// 12 for RIFF and WAVE, 8 + 18 for fmt, 8 + 4 for fact and 8 for the data header make 58.
constexpr uint32_t kHeaderBytes = 58;  // RIFF, an 18-byte fmt chunk, fact, data header

// The pointer is taken by reference and advanced, so successive put calls lay out the fields in
// order.
void put16(unsigned char*& at, uint32_t value) {
  *at++ = static_cast<unsigned char>(value);
  *at++ = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char*& at, uint32_t value) {
  put16(at, value & 0xFFFFu);
  put16(at, value >> 16);
}

void putId(unsigned char*& at, const char* id) {
  std::memcpy(at, id, 4);
  at += 4;
}

}  // namespace

namespace {

// Called from the initializer list, so a zero channel count is refused before fopen can create or
// truncate the file.
std::FILE* createFile(const std::string& path, uint16_t channels) {
  if (channels == 0) {
    throw WavError("a WAV file needs at least one channel");
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    throw WavError("cannot create " + path);
  }
  return file;
}

}  // namespace

WavWriter::WavWriter(const std::string& path, uint16_t channels, uint32_t sampleRate)
    : file_(createFile(path, channels)), path_(path), channels_(channels), sampleRate_(sampleRate) {
  try {
    writeHeader();
  } catch (const WavError&) {
    // The destructor does not run when a constructor throws, so the file has to be closed here.
    std::fclose(file_);
    throw;
  }
}

WavWriter::~WavWriter() {
  try {
    close();
  } catch (const WavError&) {
    // The caller who wanted to know called close itself.
  }
}

void WavWriter::writeHeader() {
  const uint64_t dataBytes = frames_ * channels_ * 4;
  unsigned char header[kHeaderBytes];
  unsigned char* at = header;
  putId(at, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 100 stereo frames are 800 data bytes, and 50 +
  // 800 = 850 is stored.
  put32(at, static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes));
  putId(at, "WAVE");
  putId(at, "fmt ");
  put32(at, 18);
  put16(at, kFormatFloat);
  put16(at, channels_);
  put32(at, sampleRate_);
  put32(at, sampleRate_ * channels_ * 4);
  put16(at, channels_ * 4u);
  put16(at, 32);
  put16(at, 0);
  putId(at, "fact");
  put32(at, 4);
  put32(at, static_cast<uint32_t>(frames_));
  putId(at, "data");
  put32(at, static_cast<uint32_t>(dataBytes));
  if (std::fseek(file_, 0, SEEK_SET) != 0 ||
      std::fwrite(header, 1, sizeof header, file_) != sizeof header) {
    throw WavError("cannot write " + path_);
  }
}

void WavWriter::write(const float* const* channels, std::size_t frames) {
  // Keeps the header's 32-bit sizes from wrapping. For stereo the limit is (4294967295 - 58) / 8 =
  // 536870904 frames.
  const uint64_t limit = (std::numeric_limits<uint32_t>::max() - kHeaderBytes) / (channels_ * 4u);
  if (frames_ + frames > limit) {
    throw WavError(path_ + " would pass the 4 GiB limit of a WAV file");
  }
  interleaved_.resize(frames * channels_ * 4);
  unsigned char* at = interleaved_.data();
  for (std::size_t frame = 0; frame < frames; ++frame) {
    for (uint16_t channel = 0; channel < channels_; ++channel) {
      uint32_t raw;
      // Copies the float's bits unchanged; put32 then stores them low byte first on any host.
      std::memcpy(&raw, &channels[channel][frame], sizeof raw);
      put32(at, raw);
    }
  }
  // writeHeader leaves the position just after the header, so samples are appended from the end
  // explicitly.
  if (std::fseek(file_, 0, SEEK_END) != 0 ||
      std::fwrite(interleaved_.data(), 1, interleaved_.size(), file_) != interleaved_.size()) {
    throw WavError("cannot write " + path_);
  }
  // Counted after a complete write, so the header does not claim frames from a failed one.
  frames_ += frames;
}

void WavWriter::close() {
  // Makes a second close, including the destructor's, do nothing.
  if (file_ == nullptr) {
    return;
  }
  std::FILE* file = file_;
  try {
    writeHeader();
  } catch (const WavError&) {
    std::fclose(file);
    // file_ becomes null on every way out, so the destructor cannot close the same file twice.
    file_ = nullptr;
    throw;
  }
  file_ = nullptr;
  // fclose flushes what is still buffered, so a full disk may show up no earlier than here.
  if (std::fclose(file) != 0) {
    throw WavError("cannot complete " + path_);
  }
}

}  // namespace ovhost
