/*
 * Compares a bitmap pixel by pixel with a stored PNG, or rewrites that PNG when the environment
 * asks for it. A missing image or a size mismatch fails before the pixel loop starts. One pass
 * both counts the differences and paints the difference bitmap, which reaches the disk only when
 * the count is not zero.
 */
#include "support/golden.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/gfx/png_writer.h"
#include "skins/png_reader.h"

namespace gfx_test {

using platform::gfx::Bitmap;

::testing::AssertionResult MatchesGolden(const Bitmap& bitmap, std::string_view name) {
  const std::string golden = std::string(OV_GOLDEN_DIR) + "/" + std::string(name) + ".png";
  const char* update = std::getenv("UPDATE_GOLDEN");
  if (update != nullptr && std::string_view(update) == "1") {
    if (!platform::gfx::WritePngFile(bitmap, golden)) return ::testing::AssertionFailure() << "cannot write " << golden;
    return ::testing::AssertionSuccess() << "wrote " << golden;
  }
  const auto expected = ReadPngFile(golden, false);
  if (!expected.has_value()) return ::testing::AssertionFailure() << "no golden image " << golden << " (UPDATE_GOLDEN=1 makes it)";
  // The loop below indexes the golden with the bitmap's coordinates, so unequal sizes must stop
  // here.
  if (expected->width != bitmap.Width() || expected->height != bitmap.Height()) {
    return ::testing::AssertionFailure() << name << ": golden is " << expected->width << " x " << expected->height
                                         << ", the bitmap " << bitmap.Width() << " x " << bitmap.Height();
  }
  const auto difference = Bitmap::Create(bitmap.Width(), -bitmap.Height());
  std::size_t differing = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      // The mask drops the top byte, so pixels that differ there alone count as equal.
      const std::uint32_t actual = bitmap.Pixel(x, y) & 0xFFFFFFu;
      const std::uint32_t wanted = expected->colour[static_cast<std::size_t>(y) * expected->width + x] & 0xFFFFFFu;
      const bool same = actual == wanted;
      differing += same ? 0 : 1;
      // A matching pixel keeps a quarter of each channel: 0xFF8040 becomes 0x3F2010, the mask
      // clearing bits shifted in from the channel above.
      difference->Row(y)[x] = same ? (actual >> 2) & 0x3F3F3Fu : 0xFF0000u;
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  const std::filesystem::path out = std::filesystem::path(OV_GOLDEN_OUT);
  std::filesystem::create_directories(out);
  platform::gfx::WritePngFile(bitmap, (out / (std::string(name) + ".actual.png")).string());
  platform::gfx::WritePngFile(*difference, (out / (std::string(name) + ".difference.png")).string());
  return ::testing::AssertionFailure() << name << ": " << differing << " pixels differ; see " << out.string();
}

}  // namespace gfx_test
