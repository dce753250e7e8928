#pragma once
// A text label in the dialog font on the button face: left-aligned or centred (SS_CENTER),
// wrapped to its width, the lines centred in its height. With SS_PATHELLIPSIS a single line too
// wide keeps its end and shows "..." in place of its start.

#include <string_view>

#include "platform/ui/window.h"

namespace platform::ui {

class StaticText : public Window {
 public:
  bool Create(std::string_view text, std::uint32_t style, const Rect& rect, Window& parent, int id = -1);

  void OnPaint(PaintDc& dc) override;
};

// The end of the text that fits the width with "..." in front; the whole text when it fits.
std::string CutAtTheLeft(gfx::Font& font, std::string_view text, int width);

}  // namespace platform::ui
