#pragma once
// What the layer's own parts draw alike: raised and pressed faces, arrow glyphs, wrapped text.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"

namespace platform::ui {

using gfx::Rect;

// The button face with a raised edge (light top and left, shadow bottom and right), or a flat
// shadow outline when pressed.
void DrawButtonFace(gfx::Dc& dc, const Rect& rect, bool pressed);
// A one-pixel outline.
void DrawOutline(gfx::Dc& dc, const Rect& rect, gfx::ColourRef colour);

enum class Arrow { up, down, left, right };
// A small filled triangle centred in the rect.
void DrawArrowGlyph(gfx::Dc& dc, const Rect& rect, Arrow arrow, gfx::ColourRef colour);

// The text broken into lines no wider than width: at line breaks, between words, and inside a
// word that alone is wider. A width below 1 breaks at line breaks only. Breaking stops after
// maxLines lines.
std::vector<std::string> WrapText(gfx::Font& font, std::string_view text, int width,
                                  std::size_t maxLines = std::numeric_limits<std::size_t>::max());

}  // namespace platform::ui
