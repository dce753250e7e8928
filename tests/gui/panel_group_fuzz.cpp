// A "lines" image of any size with any description lines, a frame of any rect, title width and
// character height, drawn piece by piece into a paint tile at any origin and hit at any points:
// every outcome must end, stay in bounds and be free of undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "gui/panel_group.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "skins/anim_bitmap.h"
#include "support/fuzz_input.h"

using test_support::FuzzInput;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in{data, size};
  const int width = 1 + in.Take<std::uint8_t>() % 64;
  const int height = 1 + in.Take<std::uint8_t>() % 64;
  CAnimBitmap image("lines", 0);
  image.SetColourPixels(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), in.Take<std::uint32_t>()));
  CAnimBitmap::Description description;
  const int lines = in.Take<std::uint8_t>() % 4;
  for (int i = 0; i < lines && in.size > 0; ++i) {
    const std::size_t length = in.Take<std::uint8_t>() % 24;
    const std::size_t taken = length < in.size ? length : in.size;
    image.ApplyDescriptionLine(std::string_view(reinterpret_cast<const char*>(in.data), taken), description);
    in.data += taken;
    in.size -= taken;
  }
  const Rect client{in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::int32_t>(), in.Take<std::int32_t>()};
  const FrameFacts facts = FrameFactsOf(image, in.Take<std::int16_t>());
  const bool titled = in.Take<std::uint8_t>() % 2 == 0;
  const std::int32_t titleWidth = in.Take<std::int32_t>();

  auto tile = platform::gfx::Bitmap::Create(128, 128);
  platform::gfx::Dc dc;
  dc.SelectObject(tile);
  const std::int32_t originX = in.Take<std::int32_t>();
  dc.SetViewportOrg(originX, in.Take<std::int32_t>());
  Rect clip;
  dc.GetClipBox(&clip);
  const FrameLayout layout = LayOutFrame(client, facts, titled, titleWidth, clip);
  for (const auto* pieces : {&layout.corners, &layout.pieces}) {
    for (const FramePiece& piece : *pieces) {
      image.Draw(dc, piece.at.left, piece.at.top, static_cast<std::int32_t>(piece.at.Width()),
                 static_cast<std::int32_t>(piece.at.Height()), piece.from.x, piece.from.y);
    }
  }
  while (in.size >= 8) (void)FrameEdgeHit(client, facts, {in.Take<std::int32_t>(), in.Take<std::int32_t>()});
  return 0;
}
