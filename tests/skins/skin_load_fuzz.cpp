// Hostile image files with their mask and description files: the input holds the three files'
// bytes (each after a 16-bit length) and a byte choosing PNG or BMP and the mode.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>

#include "skins/anim_bitmap.h"

namespace {

// Runs each input through CAnimBitmap::Load as real files in a temporary folder. The entry point
// takes the flags from the first byte; TakePart then cuts one part at a time off the front of the
// rest and moves the view on, so the order of its three calls is the input's layout. A length
// beyond the input is cut to what is left, and fewer than two bytes give an empty part.
std::span<const std::uint8_t> TakePart(std::span<const std::uint8_t>& rest) {
  if (rest.size() < 2) return {};
  const std::size_t length = std::min<std::size_t>(rest[0] | rest[1] << 8, rest.size() - 2);
  const std::span<const std::uint8_t> part = rest.subspan(2, length);
  rest = rest.subspan(2 + length);
  return part;
}

void Write(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The folder is made once per process and reused by every input.
const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/ov_skin_load_fuzz_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // Bit 0 picks the extension and bit 1 the mode: 3 means a PNG in mode 1.
  const bool png = (data[0] & 1) != 0;
  const std::int32_t mode = data[0] >> 1 & 1;
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  const std::string image = Folder() + (png ? "image.png" : "image.bmp");
  Write(image, TakePart(rest));
  // Written even when empty, so that no mask from the previous input remains.
  Write(Folder() + "image_mask.bmp", TakePart(rest));
  Write(Folder() + "image.txt", TakePart(rest));
  CAnimBitmap bitmap("image", mode);
  // Load returns true on failure.
  if (!bitmap.Load(image)) {
    (void)bitmap.GetPixel(bitmap.GetWidth() - 1, bitmap.GetHeight() - 1);
    (void)bitmap.GetGdiBitmap();
  }
  return 0;
}
