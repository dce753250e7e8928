/*
 * Paints a module's current program with two spots to click, and turns a mouse release on a spot
 * into opening the panel or the program menu. OnPaint stores where it drew "EDIT" and OnLButtonUp
 * tests against that rect, so the click area follows the font in use. AddProgramBoxWindow joins a
 * box to a window that owns it and has that window listen to the module.
 */
#include "widgets/program_box.h"

#include <array>
#include <cstdint>
#include <string>

#include "base/utility.h"
#include "document/cug_with_patches.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "skins/skin_text_style.h"

namespace {

constexpr const char* kEdit = "EDIT";
constexpr int kEditRight = 126;
constexpr int kEditTop = 20;
// The program menu's triangle, and where the menu opens.
constexpr std::array<Point, 3> kTriangle{{{118, 2}, {126, 2}, {122, 6}}};
// The right and bottom edges lie one past the triangle's largest x, 126, and y, 6.
constexpr Rect kTriangleArea{118, 2, 127, 7};

// Pads to three places with spaces: 5 gives two spaces before the digit, 128 gives none, and a
// longer number is not cut.
std::string ProgramLine(std::int64_t number, const std::string& name) {
  std::string text = std::to_string(number);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text + " " + name;
}

// The window whose owner nobody else keeps: the box is made before the window and goes after it.
struct KeptBox {
  std::unique_ptr<ProgramBox> box;
};

// The order of the bases matters: KeptBox is built first, so *box is already valid when
// CMyOwnerDrawn receives it, and it is destroyed last.
class ProgramBoxWindow : private KeptBox, public CMyOwnerDrawn {
 public:
  explicit ProgramBoxWindow(std::unique_ptr<ProgramBox> kept) : KeptBox{std::move(kept)}, CMyOwnerDrawn(*box) {}
};

}  // namespace

ProgramBox::ProgramBox(CUG_with_patches& module) : hasOwnerDrawn(&module), m_module(module) {}

void ProgramBox::OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) {
  SkinTextStyle style(PanelSkinOf(window), dc, "tty", -1);
  const generic_parameter* name = m_module.FindParameter("Program Name", false);
  const generic_parameter* program = m_module.FindParameter("Program", false);
  if (name != nullptr && program != nullptr) {
    // The parameter counts from 0 and the display from 1, so a value text of "4" shows as 5. The
    // number is widened to 64 bits before the 1 is added, so the largest int cannot overflow.
    dc.TextOut(0, 0, ProgramLine(std::int64_t{StringToInt(program->GetValueText(), 10)} + 1, name->GetValueText()));
  }
  const platform::gfx::Size edit = dc.GetTextExtentPoint32(kEdit);
  // The right edge is fixed and the left one follows the text: an extent of 24 by 12 gives the
  // mark (102, 20, 126, 32).
  m_editMark = {kEditRight - edit.cx, kEditTop, kEditRight, kEditTop + edit.cy};
  dc.TextOut(m_editMark.left, m_editMark.top, kEdit);
  style.Restore();

  const auto pen = dc.SelectObject(platform::gfx::CreatePen(0, 1, platform::gfx::Rgb(0, 255, 0)));
  const auto brush = dc.SelectObject(platform::gfx::CreateSolidBrush(platform::gfx::Rgb(0, 155, 0)));
  dc.Polygon(kTriangle);
  dc.SelectObject(brush);
  dc.SelectObject(pen);
}

// Opening the panel works in any window, while the menu and the mouse release need one that is
// also a visual. The mouse is released last, wherever the button came up.
void ProgramBox::OnLButtonUp(platform::ui::Window& window, unsigned, Point point) {
  auto* visual = dynamic_cast<CVisualOb*>(&window);
  if (m_editMark.Contains(point)) m_module.OpenPanel();
  if (kTriangleArea.Contains(point) && visual != nullptr) {
    if (generic_parameter* names = m_module.FindParameter("Program Name", false)) {
      const Point at = visual->LocalToScreen(kTriangle[0]);
      visual->ShowProgramMenu(at.x, at.y, *names);
    }
  }
  if (visual != nullptr) visual->ReleaseMouse();
}

CMyOwnerDrawn& AddProgramBoxWindow(std::unique_ptr<ProgramBox> box, CVisualOb& parent) {
  // The notifier must be read before the box is moved into the window, since the pointer is null
  // afterwards.
  Notifier* module = box->GetNotifier();
  auto* window = new ProgramBoxWindow(std::move(box));
  parent.AddTemporaryChild(window, false);
  module->AddListener(window);
  return *window;
}
