#pragma once
// Sets a DC up for text of a skin's font category and puts it back: make it on the stack around
// the text output and call Restore before it goes.

#include <memory>
#include <string_view>

#include "platform/gfx/colour.h"
#include "platform/gfx/font.h"

namespace platform::gfx {
class Dc;
}

class SkinInfo;

class SkinTextStyle {
 public:
  // By name: the category's font and colour, the alignment (-1: left, top), transparent
  // background; the DC's background colour stays.
  SkinTextStyle(const SkinInfo& skin, platform::gfx::Dc& dc, std::string_view category, int alignment);
  // By number: alignment -1 follows the category (centred, right, else left); the category's
  // background, opaque, or white and transparent when it has none.
  SkinTextStyle(const SkinInfo& skin, platform::gfx::Dc& dc, int category, int alignment);
  SkinTextStyle(const SkinTextStyle&) = delete;
  SkinTextStyle& operator=(const SkinTextStyle&) = delete;

  // Background mode, text colour, background colour, alignment and font as they were.
  void Restore();

 private:
  explicit SkinTextStyle(platform::gfx::Dc& dc);

  platform::gfx::Dc& m_dc;
  std::shared_ptr<platform::gfx::Font> m_font;
  platform::gfx::ColourRef m_textColour;
  platform::gfx::ColourRef m_backColour;
  int m_backMode;
  unsigned m_align;
};
