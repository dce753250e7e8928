#pragma once
// The pixels behind a skinned control or background: 32-bit colour words with a per-pixel
// transparency, or one byte a pixel for a mask that is drawn as a tint. Read from the images
// of the document's skins (PNG bytes, or the pixel words of old documents).
//
// Pixels, when present, are exactly width x height entries, rows from the top; an image that
// failed to load has none and keeps the width and height it had, so it draws nothing.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/archive/class_record.h"

class CSkinBitmap : public platform::archive::CObject {
 public:
  static const platform::archive::ClassRecord kClassRecord;
  static constexpr std::int32_t kMaskMode = 1;
  // From these document versions on, the image stores its mode, and PNG bytes instead of words.
  static constexpr int kFirstVersionWithMode = 95163;
  static constexpr int kFirstVersionWithPng = 94961;

  CSkinBitmap() = default;
  CSkinBitmap(std::string name, std::int32_t mode);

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

 private:
  void ReadPngBytes(platform::archive::Archive& ar);
  void ReadPixelWords(platform::archive::Archive& ar);
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

  std::int32_t m_height = 0;
  std::int32_t m_width = 0;
  std::int32_t m_mode = 0;
  std::string m_name;
  std::vector<std::uint32_t> m_colour;
  std::vector<std::uint8_t> m_mask;
};
