#pragma once
// The pixels behind a skinned control or background: 32-bit colour words with a per-pixel
// transparency, or one byte a pixel for a mask that is drawn as a tint. Read from the images
// of the document's skins (PNG bytes, or the pixel words of old documents).
//
// Pixels, when present, are exactly width x height entries, rows from the top; an image that
// failed to load has none and keeps the width and height it had, so it draws nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/class_record.h"
#include "platform/gfx/colour.h"

namespace platform::gfx {
class Bitmap;
class Dc;
}  // namespace platform::gfx

// The part of an image that a draw writes, and where: destination in the pixels of the DC's
// bitmap (device coordinates), source in the image. Never empty, always inside both.
struct SkinDrawArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;

  bool operator==(const SkinDrawArea&) const = default;
};

class CSkinBitmap : public platform::archive::CObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  static constexpr std::int32_t kMaskMode = 1;
  // From these document versions on, the image stores its mode, and PNG bytes instead of words.
  static constexpr int kFirstVersionWithMode = 95163;
  static constexpr int kFirstVersionWithPng = 94961;

  CSkinBitmap() = default;
  CSkinBitmap(std::string name, std::int32_t mode);
  ~CSkinBitmap() override;
  CSkinBitmap(const CSkinBitmap&) = delete;
  CSkinBitmap& operator=(const CSkinBitmap&) = delete;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // Reading only: the system writes no images.
  void Serialize(platform::archive::Archive& ar) override;

  const std::string& GetName() const { return m_name; }
  std::int32_t GetWidth() const { return m_width; }
  std::int32_t GetHeight() const { return m_height; }
  std::int32_t GetMode() const { return m_mode; }
  bool IsMask() const { return m_mode == kMaskMode; }
  bool HasPixels() const { return !m_colour.empty() || !m_mask.empty(); }

  // 0xTTRRGGBB, T 0 opaque to 255 fully transparent; 0 without pixels or outside the image.
  std::uint32_t GetPixel(int x, int y) const;
  // The tint strength of a mask image; 0 without pixels or outside the image.
  std::uint8_t GetMaskValue(int x, int y) const;
  // All pixels, row after row; empty for the other form or without pixels.
  std::span<const std::uint32_t> GetColourPixels() const { return m_colour; }
  std::span<const std::uint8_t> GetMaskBytes() const { return m_mask; }

  // Pixels made in code: width x height words (or mask bytes), rows from the top; sizes that do
  // not match leave the image without pixels.
  void SetColourPixels(std::int32_t width, std::int32_t height, std::vector<std::uint32_t> pixels);
  void SetMaskBytes(std::int32_t width, std::int32_t height, std::vector<std::uint8_t> bytes);

  // True on failure. A PNG file (by its extension) is read as the mode asks and counts as loaded
  // even when it does not decode; any other file is read as a Windows bitmap, its transparency
  // from the red channel of the "_mask.bmp" beside it, or else from the colour at the key point
  // (transparentX -1 or a point outside the image: no key).
  bool LoadFile(std::string_view path, int transparentX, int transparentY);
  // True when the bytes do not decode as PNG: the image then has no pixels and keeps its size.
  bool LoadPngBytes(std::span<const std::uint8_t> bytes);

  // The image part at (sourceX, sourceY), width x height, to the logical point (x, y) of the DC,
  // within the DC's clip box, the DC's bitmap and the image; none when nothing is left.
  std::optional<SkinDrawArea> ClipToDC(const platform::gfx::Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width,
                                       std::int32_t height, std::int32_t sourceX, std::int32_t sourceY) const;
  // The blends, into the DC's bitmap (the paint tile): plain, in linear light, and a mask image
  // as a tint of the colour (red in the low byte). Images without pixels, or of the other form,
  // draw nothing.
  void Draw(platform::gfx::Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
            std::int32_t sourceX, std::int32_t sourceY) const;
  void DrawGammaCorrect(platform::gfx::Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        std::int32_t sourceX, std::int32_t sourceY) const;
  void DrawTinted(platform::gfx::Dc& dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  std::int32_t sourceX, std::int32_t sourceY, platform::gfx::ColourRef tint) const;

  // The image as a 32-bit bitmap with every pixel that is not opaque black; made once and kept
  // with the image. Null without colour pixels.
  std::shared_ptr<platform::gfx::Bitmap> GetGdiBitmap() const;

 private:
  void ReadPngBytes(platform::archive::Archive& ar);
  void ReadPixelWords(platform::archive::Archive& ar);
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  void Clear();
  bool LoadBmp(std::string_view path, int transparentX, int transparentY);

  std::int32_t m_height = 0;
  std::int32_t m_width = 0;
  std::int32_t m_mode = 0;
  std::string m_name;
  std::vector<std::uint32_t> m_colour;
  std::vector<std::uint8_t> m_mask;
  mutable std::shared_ptr<platform::gfx::Bitmap> m_gdiBitmap;
};
