/*
 * Saves a DC's text state, sets it from a skin's font category and gives it back in Restore. Both
 * public constructors first delegate to the private one, so the state is captured before anything
 * changes. The saved font is held by a shared pointer, which keeps it alive until Restore selects
 * it again.
 */
#include "skins/skin_text_style.h"

#include "platform/gfx/dc.h"
#include "skins/font_cache.h"
#include "skins/skin_info.h"
#include "skins/skin_manager.h"

namespace {

using platform::gfx::Dc;

unsigned AlignmentFor(const SkinFontInfo& category, int alignment) {
  if (alignment != -1) return static_cast<unsigned>(alignment);
  // A category flagged both centred and right-aligned comes out centred, as this test is first.
  if ((category.GetFlags() & skin_font_flags::kCentred) != 0) return platform::gfx::kAlignCentre;
  if ((category.GetFlags() & skin_font_flags::kRightAligned) != 0) return platform::gfx::kAlignRight;
  return platform::gfx::kAlignLeft;
}

}  // namespace

SkinTextStyle::SkinTextStyle(Dc& dc)
    : m_dc(dc),
      m_font(dc.GetFont()),
      m_textColour(dc.GetTextColor()),
      m_backColour(dc.GetBkColor()),
      m_backMode(dc.GetBkMode()),
      m_align(dc.GetTextAlign()) {}

SkinTextStyle::SkinTextStyle(const SkinInfo& skin, Dc& dc, std::string_view category, int alignment)
    : SkinTextStyle(dc) {
  const SkinFontInfo& info = skin.FindFont(category);
  dc.SelectObject(skin.GetFont(category));
  // The category's alignment flags are not looked at here, unlike in the constructor by number.
  dc.SetTextAlign(alignment == -1 ? platform::gfx::kAlignLeft : static_cast<unsigned>(alignment));
  dc.SetTextColor(static_cast<platform::gfx::ColourRef>(info.GetColour()));
  dc.SetBkMode(platform::gfx::kTransparent);
}

SkinTextStyle::SkinTextStyle(const SkinInfo& skin, Dc& dc, int category, int alignment) : SkinTextStyle(dc) {
  const SkinFontInfo& info = skin.GetCategoryFont(category);
  // Uses the category already found instead of searching for it again by name.
  dc.SelectObject(skin.Manager().GetFontCache(info).GetFont());
  dc.SetTextAlign(AlignmentFor(info, alignment));
  dc.SetTextColor(static_cast<platform::gfx::ColourRef>(info.GetColour()));
  dc.SetBkColor(info.HasBackground() ? static_cast<platform::gfx::ColourRef>(info.GetBackgroundColour()) : 0xFFFFFF);
  dc.SetBkMode(info.HasBackground() ? platform::gfx::kOpaque : platform::gfx::kTransparent);
}

void SkinTextStyle::Restore() {
  m_dc.SetBkMode(m_backMode);
  m_dc.SetTextColor(m_textColour);
  m_dc.SetBkColor(m_backColour);
  m_dc.SetTextAlign(m_align);
  m_dc.SelectObject(m_font);
}
