// Any bytes: a decoded image or BmpException, never a crash, and never more pixels than allowed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const platform::gfx::BmpImage image = platform::gfx::ReadBmpMemory({data, size});
    if (!platform::gfx::BitmapSizeAllowed(image.width, image.height) ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
      std::abort();
    }
    for (std::uint32_t pixel : image.pixels) {
      if (pixel > 0xFFFFFFu) std::abort();
    }
  } catch (const platform::gfx::BmpException&) {
  }
  return 0;
}
