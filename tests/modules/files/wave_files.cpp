/*
 * Runs sox and sndfile-info through the shell, and decodes the plain 44-byte-header WAV form at
 * fixed offsets. The functions share no state: each takes a path and works on the file there.
 * Paths are put between single quotes in the commands, so they must not contain one themselves.
 */
#include "wave_files.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace files_test {

bool SoxWrite(const std::string& path, const std::string& format, const std::string& effect) {
  const std::string command = "sox -D -n " + format + " '" + path + "' " + effect + " 2>/dev/null";
  const bool written = std::system(command.c_str()) == 0;
  EXPECT_TRUE(written) << command;
  return written;
}

std::string SndfileInfo(const std::string& path) {
  const std::string command = "sndfile-info '" + path + "' 2>&1";
  // The pipe closes itself on return through pclose; a failed popen gives an empty text. Error
  // output is merged in, so a tool that is not installed shows up as the shell's message.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string text;
  if (pipe == nullptr) return text;
  std::array<char, 4096> chunk{};
  while (std::size_t got = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) text.append(chunk.data(), got);
  return text;
}

WrittenWav ReadWrittenWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), {}};
  // The size is tested first, so the comparisons and the header reads stay within the bytes.
  if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVEfmt ", 8) != 0 ||
      std::memcmp(bytes.data() + 36, "data", 4) != 0) {
    throw std::runtime_error("not a 44-byte-header WAV file: " + path);
  }
  const auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8); };
  const auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
  WrittenWav wav;
  wav.riff_size = u32(4);
  wav.tag = u16(20);
  wav.channels = u16(22);
  wav.rate = u32(24);
  wav.byte_rate = u32(28);
  wav.align = u16(32);
  wav.bits = u16(34);
  wav.data_size = u32(40);
  // A data size larger than the file is cut to the bytes present, and a last incomplete sample is
  // dropped.
  const std::size_t end = std::min<std::size_t>(bytes.size(), 44 + std::size_t{wav.data_size});
  for (std::size_t at = 44; at + wav.bits / 8 <= end; at += wav.bits / 8) {
    if (wav.bits == 16) {
      wav.samples.push_back(static_cast<std::int16_t>(u16(at)));
    } else {
      wav.samples.push_back(std::bit_cast<float>(u32(at)));
    }
  }
  return wav;
}

}  // namespace files_test
