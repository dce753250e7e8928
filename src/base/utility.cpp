/*
 * Stateless conversions between text, numbers, bytes and times, which leave the parsing and
 * formatting of numbers and the file test to platform::os. The extension functions all go through
 * ExtensionDot, so they agree on where an extension starts. The time conversions work in 64 bits
 * and narrow only at the end through SaturateToInt.
 */
#include "base/utility.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "platform/os/files.h"
#include "platform/os/numbers.h"

namespace {

int SaturateToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

// Index of the extension's '.', or npos.
std::size_t ExtensionDot(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  // A dot at index 0 starts a name, not an extension: ".setup" has none.
  if (dot == std::string_view::npos || dot == 0) return std::string_view::npos;
  // In "a.b/c" the last dot is at 1 and the separator at 3, so the dot belongs to a folder and
  // does not count.
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos && separator > dot) return std::string_view::npos;
  return dot;
}

}  // namespace

bool SetFlagBits(unsigned& flags, unsigned mask, bool on) {
  const unsigned before = flags;
  flags = on ? flags | mask : flags & ~mask;
  return flags == before;
}

bool IntsEqual(int a, int b) { return a == b; }

int SamplesToMs(int samples, int sampleRate) {
  if (sampleRate <= 0) return 0;
  const std::int64_t rate = sampleRate;
  // Whole seconds and the rest are converted apart: 66150 samples at 44100 give 1 * 1000 + 22050 *
  // 1000 / 44100 = 1500. Fractions are dropped toward zero.
  return SaturateToInt((samples / rate) * 1000 + (samples % rate) * 1000 / rate);
}

int MsToSamples(int milliseconds, int sampleRate) {
  if (sampleRate <= 0) return 0;
  const std::int64_t rate = sampleRate;
  return SaturateToInt(rate * (milliseconds / 1000) + rate * (milliseconds % 1000) / 1000);
}

void SwapLongs(void* words, int count) {
  auto* bytes = static_cast<unsigned char*>(words);
  for (int i = 0; i < count; ++i, bytes += 4) {
    // Working on single bytes puts no alignment demand on the words; the block must hold 4 * count
    // bytes.
    std::reverse(bytes, bytes + 4);
  }
}

bool IsDenormal(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  // The first mask drops the sign, so neither +0 nor -0 passes; infinities and NaNs fail the
  // second test.
  return (bits & 0x7FFFFFFFu) != 0 && (bits & 0x7F800000u) == 0;
}

double StringToDouble(std::string_view text) { return platform::os::ParseDouble(text); }

int StringToInt(std::string_view text, int base) { return platform::os::ParseInt(text, base); }

bool FileExists(std::string_view path) { return platform::os::CanOpenForReading(path); }

void CopyToCharBuffer(std::string_view text, char* buffer, int size) {
  if (size < 1) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

std::string RemoveFileExtension(std::string_view path) {
  // ExtensionDot's npos makes substr keep the whole path.
  return std::string(path.substr(0, ExtensionDot(path)));
}

std::string GetFileExtension(std::string_view path) {
  const std::size_t dot = ExtensionDot(path);
  if (dot == std::string_view::npos) return {};
  std::string extension(path.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension;
}

bool HasFileExtension(std::string_view path) {
  const std::size_t dot = ExtensionDot(path);
  return dot != std::string_view::npos && dot + 1 < path.size();
}

std::string GetFileName(std::string_view path) {
  const std::size_t backslash = path.rfind('\\');
  return std::string(backslash == std::string_view::npos ? path : path.substr(backslash + 1));
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.ends_with('\\')) path += '\\';
  if (name.starts_with('\\')) name.remove_prefix(1);
  path += name;
  return path;
}

std::int32_t MakeFourCharCode(std::string_view text) {
  // The four blanks make four characters readable even for an empty text.
  const std::string padded = std::string(text) + "    ";
  std::uint32_t code = 0;
  for (int i = 0; i < 4; ++i) {
    const auto character = static_cast<std::int32_t>(static_cast<signed char>(padded[i]));
    // A negative byte borrows from the ones above it: 0x41 then 0xFF gives 65 * 256 - 1 = 0x40FF,
    // not 0x41FF. Codes already stored depend on this.
    code = code * 256 + static_cast<std::uint32_t>(character);
  }
  return static_cast<std::int32_t>(code);
}

std::string FloatToText(double value) {
  std::string text = platform::os::FormatFixed(value, 6);
  if (text.find('.') == std::string::npos) return text;  // inf and nan have none
  while (text.ends_with('0')) text.pop_back();
  if (text.ends_with('.')) text.pop_back();
  return text;
}

std::string IntToText(int value) { return platform::os::FormatInt(value); }

std::string ToStdString(std::string_view text) {
  constexpr std::size_t kLongest = 499;
  return std::string(text.substr(0, std::min(text.size(), kLongest)));
}
