// A self-drawn panel painted into a black bitmap of the window's size with the default skin and
// the fixed fonts, and the colours its pixels are checked against.
#pragma once

#include <cstdint>
#include <memory>

#include "document/geometry.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "skins/skin_manager.h"

namespace panel_test {

inline constexpr std::uint32_t kBlack = 0x000000;
inline constexpr std::uint32_t kGrid = 0x006400;
inline constexpr std::uint32_t kCurve = 0x00FF00;
inline constexpr std::uint32_t kWhite = 0xFFFFFF;

template <class Panel>
std::shared_ptr<platform::gfx::Bitmap> Painted(Panel& panel, Point size) {
  platform::gfx::UseFixedFontSet();
  std::shared_ptr<platform::gfx::Bitmap> bitmap = platform::gfx::Bitmap::Create(size.x, size.y);
  platform::gfx::Dc dc;
  dc.SelectObject(bitmap);
  panel.Paint(dc, size, SkinManager::BuiltInSkin());
  return bitmap;
}

}  // namespace panel_test
