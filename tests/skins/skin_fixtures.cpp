#include "skins/skin_fixtures.h"

#include "skins/png_fixture.h"

namespace skins_test {

std::vector<std::uint8_t> TwoPixelPng() { return EncodePng({2, 1, 6, 8, {255, 0, 0, 255, 0, 0, 255, 128}}); }

Bytes& AppendBitmapFields(Bytes& bytes, std::string_view name, std::int32_t mode, const std::vector<std::uint8_t>& png) {
  return bytes.I32(0)
      .I32(0)
      .ShortText(name)
      .I32(mode)
      .I32(static_cast<std::int32_t>(png.size()))
      .Chars(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

Bytes& AppendFrameFields(Bytes& bytes) {
  return bytes.I32(8)       // segment count
      .I32(3)               // orientation
      .I32(40)              // handle range, second
      .I32(5)               // handle range, first
      .I32(1).I32(2).I32(11).I32(12)  // handle rectangle
      .I32(2).I32(1)        // frame size
      .I32(0)               // last frame index
      .I32(2)               // kind
      .I32(1).I32(2).I32(3).I32(4);  // padding left, right, top, bottom
}

}  // namespace skins_test
