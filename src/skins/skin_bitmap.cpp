/*
 * Fills a skin image from the archive or from pixels made in code, and answers lookups of single
 * pixels. The document version decides whether Serialize takes PNG bytes or plain words. New
 * pixels come in only after Clear has emptied both buffers, and words or mask bytes whose count
 * differs from width x height are dropped. GetPixel and GetMaskValue rely on that match and test
 * only the coordinates.
 */
#include "skins/skin_bitmap.h"

#include <algorithm>
#include <utility>

#include "document/document_version.h"
#include "platform/archive/archive.h"
#include "skins/png_reader.h"

using platform::archive::Archive;
using platform::archive::ArchiveException;

const platform::archive::ClassRecord CSkinBitmap::kClassRecord =
    platform::archive::ClassRecord::For<CSkinBitmap>("CSkinBitmap", 1);

CSkinBitmap::CSkinBitmap(std::string name, std::int32_t mode) : m_mode(mode), m_name(std::move(name)) {}

CSkinBitmap::~CSkinBitmap() = default;

// Width and height stay, so an image whose load then fails keeps its size. The bitmap must go as
// well, or GetGdiBitmap would return the old pixels.
void CSkinBitmap::Clear() {
  m_colour.clear();
  m_mask.clear();
  m_gdiBitmap.reset();
}

void CSkinBitmap::SetColourPixels(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels) {
  Clear();
  // Multiplied in 64 bits, since 65536 x 65536 overflows 32.
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height != static_cast<std::int64_t>(pixels.size())) {
    return;
  }
  m_width = width;
  m_height = height;
  m_colour = std::move(pixels);
}

void CSkinBitmap::SetMaskBytes(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> bytes) {
  Clear();
  if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height != static_cast<std::int64_t>(bytes.size())) {
    return;
  }
  m_width = width;
  m_height = height;
  m_mask = std::move(bytes);
}

void CSkinBitmap::Serialize(Archive& ar) {
  if (ar.IsStoring()) throw ArchiveException(ArchiveException::Cause::generic, "skin images are only read");
  ar.Field(m_height);
  ar.Field(m_width);
  // A damaged size is no size: it keeps no pixels, and nothing may count from it.
  m_height = std::max(m_height, 0);
  m_width = std::max(m_width, 0);
  ar.Text(m_name);
  const int version = GetDocumentVersion();
  // Must come before the pixels, because IsMask decides how PNG bytes are decoded. Versions 94961
  // to 95162 hold PNG bytes but no mode, so m_mode keeps its value there.
  if (version >= kFirstVersionWithMode) ar.Field(m_mode);
  Clear();
  if (version >= kFirstVersionWithPng) {
    ReadPngBytes(ar);
  } else {
    ReadPixelWords(ar);
  }
}

void CSkinBitmap::ReadPngBytes(Archive& ar) {
  const auto size = ar.Read<std::int32_t>();
  if (size < 0) throw ArchiveException(ArchiveException::Cause::generic, "negative image size");
  std::vector<std::uint8_t> png;
  ar.Block(png, static_cast<std::size_t>(size));
  // PNG bytes that do not decode leave the image without pixels, as a damaged file would.
  (void)LoadPngBytes(png);
}

bool CSkinBitmap::LoadPngBytes(std::span<const std::uint8_t> bytes) {
  Clear();
  std::optional<PngImage> image = ReadPngMemory(bytes, IsMask());
  if (!image) return true;
  // The size in the PNG replaces the one read from the archive.
  m_width = image->width;
  m_height = image->height;
  m_colour = std::move(image->colour);
  m_mask = std::move(image->mask);
  return false;
}

void CSkinBitmap::ReadPixelWords(Archive& ar) {
  // The number after the count is read only to get past it.
  const auto count = ar.Read<std::int32_t>();
  (void)ar.Read<std::int32_t>();
  if (count < 1) return;
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(std::uint32_t);
  ar.Require(bytes);
  std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
  // Read even when the count does not fit the size, so the archive ends up behind the words.
  ar.ReadBytes(words.data(), bytes);
  // Words that do not fill the stated size exactly would be read past their end when drawn.
  if (m_width > 0 && m_height > 0 && static_cast<std::int64_t>(m_width) * m_height == count) {
    m_colour = std::move(words);
  }
}

std::uint32_t CSkinBitmap::GetPixel(int x, int y) const {
  if (m_colour.empty() || !Contains(x, y)) return 0;
  // With a width of 10, the pixel (3, 2) is entry 23.
  return m_colour[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}

std::uint8_t CSkinBitmap::GetMaskValue(int x, int y) const {
  if (m_mask.empty() || !Contains(x, y)) return 0;
  return m_mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + static_cast<std::size_t>(x)];
}
