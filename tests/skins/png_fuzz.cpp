// Decodes hostile bytes as a PNG, as colour or as a mask by the first byte. A crash, a leak or
// a buffer that does not match the image's size is a finding.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "skins/png_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool mask = (data[0] & 1) != 0;
  const std::optional<PngImage> image = ReadPngMemory(std::span(data + 1, size - 1), mask);
  if (!image) return 0;
  const std::size_t pixels = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
  if ((mask ? image->mask.size() : image->colour.size()) != pixels) std::abort();
  if (!(mask ? image->colour.empty() : image->mask.empty())) std::abort();
  return 0;
}
