/*
 * Builds test pictures and turns them into PPM text or BMP bytes without using the reader under
 * test. MakePicture fills a Picture, whose rows run from the top as 0x00RRGGBB, and PpmOf and
 * BmpOf serialise it. BmpOf sizes the whole file first and then writes fields and pixels at fixed
 * offsets through Put16, Put32 and Packed, so those helpers need a buffer that is already large
 * enough.
 */
#include "bmp_files.h"

namespace platform::gfx {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}


// The pixel's channels placed by the masks.
std::uint32_t Packed(std::uint32_t pixel, const std::uint32_t (&masks)[3], std::uint8_t fourth) {
  // A mask must cover one whole byte, because the channel is moved to the mask's lowest set bit
  // without being scaled. With mask 0x0000FF00 the shift is 8 and channel 0x12 becomes 0x1200.
  std::uint32_t word = 0;
  std::uint32_t used = 0;
  for (int i = 0; i < 3; ++i) {
    const std::uint32_t channel = pixel >> (16 - 8 * i) & 0xFF;
    int shift = 0;
    while ((masks[i] >> shift & 1) == 0) ++shift;
    word |= channel << shift;
    used |= masks[i];
  }
  // A byte that no mask claims gets the filler, so a reader that lets it leak into the colour is
  // noticed. Masks 0x0000FF00, 0xFF000000 and 0x000000FF leave bits 16 to 23 for it.
  for (int shift = 0; shift < 32; shift += 8) {
    if ((used >> shift & 0xFF) == 0) word |= std::uint32_t{fourth} << shift;
  }
  return word;
}

}  // namespace

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  Put16(out, at, v & 0xFFFF);
  Put16(out, at + 2, v >> 16);
}

Picture MakePicture(int width, int height, int colours) {
  Picture picture{width, height, {}};
  // Colours repeat in turn, so all of them appear only if there are at least that many pixels. The
  // count must be 1 to 256, since blue is 255 - c. Colour 1 is 0x2565FE.
  for (int i = 0; i < width * height; ++i) {
    const auto c = static_cast<std::uint32_t>(i % colours);
    // Spread over all three channels, so that a swapped channel shows.
    picture.pixels.push_back((c * 37 % 256) << 16 | (c * 101 % 256) << 8 | (255 - c));
  }
  return picture;
}

std::string PpmOf(const Picture& picture) {
  std::string ppm = "P6\n" + std::to_string(picture.width) + " " + std::to_string(picture.height) + "\n255\n";
  for (std::uint32_t p : picture.pixels) {
    ppm += static_cast<char>(p >> 16);
    ppm += static_cast<char>(p >> 8);
    ppm += static_cast<char>(p);
  }
  return ppm;
}

std::vector<std::uint8_t> BmpOf(const Picture& picture, const BmpForm& form) {
  const std::size_t bytesPerPixel = form.bits / 8;
  // Rows are padded to a multiple of four bytes: 5 pixels at 24 bits are 15 bytes, stored as 16.
  const std::size_t rowBytes = (picture.width * bytesPerPixel + 3) / 4 * 4;
  // A 40-byte header is followed by the three masks as 12 extra bytes, while longer headers hold
  // them inside. Both put them at 14 + 40 = 54.
  const std::size_t masksAfterHeader = form.bitFields && form.headerSize == 40 ? 12 : 0;
  const std::size_t offset = 14 + form.headerSize + masksAfterHeader;
  std::vector<std::uint8_t> out(offset + rowBytes * picture.height, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, static_cast<std::uint32_t>(offset));
  Put32(out, 14, form.headerSize);
  Put32(out, 18, static_cast<std::uint32_t>(picture.width));
  // A negative height marks rows stored from the top.
  Put32(out, 22, static_cast<std::uint32_t>(form.topDown ? -picture.height : picture.height));
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<std::uint32_t>(form.bits));
  Put32(out, 30, form.bitFields ? 3 : 0);
  if (form.bitFields) {
    for (int i = 0; i < 3; ++i) Put32(out, 54 + 4 * i, form.masks[i]);
  }
  for (int y = 0; y < picture.height; ++y) {
    const int stored = form.topDown ? y : picture.height - 1 - y;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t p = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      const std::size_t at = offset + stored * rowBytes + x * bytesPerPixel;
      if (form.bits == 24) {
        out[at] = static_cast<std::uint8_t>(p);
        out[at + 1] = static_cast<std::uint8_t>(p >> 8);
        out[at + 2] = static_cast<std::uint8_t>(p >> 16);
      } else {
        const std::uint32_t (&masks)[3] = form.masks;
        // Both arms of the choice below are arrays of the same type, so the result is still an
        // array and can bind to Packed's reference parameter.
        const std::uint32_t plain[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
        Put32(out, at, Packed(p, form.bitFields ? masks : plain, form.fourthByte));
      }
    }
  }
  return out;
}

}  // namespace platform::gfx
