#pragma once
// PNG decoding for skin images, from a file or from bytes stored in the document. Every failure
// (no file, a damaged or truncated PNG, an image too large) gives no image and reports nothing:
// the image that asked stays without pixels.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

// A decoded image, rows from the top with no padding between them. Exactly one buffer is
// filled: width x height colour words 0xTTRRGGBB (T the transparency: 0 opaque, 255 fully
// transparent), or width x height mask bytes.
struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> colour;
  std::vector<std::uint8_t> mask;
};

// Larger images are refused before anything is allocated for them.
inline constexpr std::int64_t kMaxPngPixels = std::int64_t{1} << 24;
inline constexpr std::uint32_t kMaxPngSide = 1u << 16;
// The largest PNG file read from disk.
inline constexpr std::size_t kMaxPngFileBytes = std::size_t{1} << 28;

// mask: decode to one byte a pixel (grey, blue of an RGB image, green of an RGBA one).
std::optional<PngImage> ReadPngMemory(std::span<const std::uint8_t> bytes, bool mask);
std::optional<PngImage> ReadPngFile(std::string_view path, bool mask);
