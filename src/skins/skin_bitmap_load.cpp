// Skin images from files: PNG through the PNG reader, Windows bitmaps with a mask file or a
// colour key.

#include <optional>
#include <string>

#include "platform/gfx/bmp_reader.h"
#include "platform/os/paths.h"
#include "skins/png_reader.h"
#include "skins/skin_bitmap.h"
#include "skins/text_lines.h"

namespace {

using platform::gfx::BmpImage;

std::string_view Extension(std::string_view path) {
  const std::string_view stem = WithoutExtension(path);
  return stem.size() < path.size() ? path.substr(stem.size() + 1) : std::string_view{};
}

std::optional<BmpImage> ReadBmp(const std::string& nativePath) {
  try {
    return platform::gfx::ReadBmpFile(nativePath);
  } catch (const platform::gfx::BmpException&) {
    return std::nullopt;
  }
}

std::uint32_t Red(std::uint32_t pixel) { return pixel >> 16 & 0xFF; }

}  // namespace

bool CSkinBitmap::LoadFile(std::string_view path, int transparentX, int transparentY) {
  Clear();
  const std::optional<std::string> located = platform::os::LocateFile(path);
  if (!located) return true;
  if (!platform::os::EqualsIgnoringCase(Extension(path), "png")) return LoadBmp(*located, transparentX, transparentY);
  // A PNG that does not decode still counts as loaded: the image just has no pixels.
  std::optional<PngImage> image = ReadPngFile(*located, IsMask());
  if (image) {
    m_width = image->width;
    m_height = image->height;
    m_colour = std::move(image->colour);
    m_mask = std::move(image->mask);
  }
  return false;
}

bool CSkinBitmap::LoadBmp(std::string_view path, int transparentX, int transparentY) {
  std::optional<BmpImage> image = ReadBmp(std::string(path));
  if (!image) return true;
  std::optional<BmpImage> mask;
  if (const std::optional<std::string> maskPath = platform::os::LocateFile(std::string(WithoutExtension(path)) + "_mask.bmp")) {
    mask = ReadBmp(*maskPath);
  }
  m_width = image->width;
  m_height = image->height;
  const std::size_t count = image->pixels.size();
  if (IsMask()) {
    m_mask.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint32_t p = image->pixels[i];
      m_mask[i] = static_cast<std::uint8_t>(((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3);
    }
    return false;
  }
  m_colour.resize(count);
  if (mask) {
    // A mask of another size gives its pixels where both images have them; the rest is opaque.
    for (std::int32_t y = 0; y < m_height; ++y) {
      for (std::int32_t x = 0; x < m_width; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x);
        const bool inMask = x < mask->width && y < mask->height;
        const std::uint32_t t =
            inMask ? Red(mask->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(mask->width) +
                                      static_cast<std::size_t>(x)])
                   : 0;
        m_colour[i] = t << 24 | image->pixels[i];
      }
    }
    return false;
  }
  // A key point outside the image names no colour.
  std::optional<std::uint32_t> key;
  if (transparentX >= 0 && transparentY >= 0 && transparentX < m_width && transparentY < m_height) {
    key = image->pixels[static_cast<std::size_t>(transparentY) * static_cast<std::size_t>(m_width) +
                        static_cast<std::size_t>(transparentX)];
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t p = image->pixels[i];
    m_colour[i] = key && p == *key ? 0xFF000000u : p;
  }
  return false;
}
