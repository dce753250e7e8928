#pragma once
// The program box of a module that keeps programs, on its box in the structure view: a small
// owner-drawn window showing the current program's number and name, "EDIT", which opens the
// module's panel, and a triangle that opens the program menu.

#include <memory>

#include "gui/owner_drawn.h"

class CUG_with_patches;

class ProgramBox : public hasOwnerDrawn {
 public:
  static constexpr int kWidth = 128;
  static constexpr int kHeight = 50;

  explicit ProgramBox(CUG_with_patches& module);

  Point GetPreferredSize() const override { return {kWidth, kHeight}; }
  // In the skin's "tty" style: "%3d %s" of "Program" + 1 and "Program Name" at the top left
  // when the module has both; "EDIT" ending at x 126, 20 down, its rect kept as the mark; then
  // the green triangle at the top right.
  void OnPaint(platform::ui::Window& window, platform::gfx::Dc& dc) override;
  // On "EDIT" the module's panel opens, on the triangle the program menu; the capture ends.
  void OnLButtonUp(platform::ui::Window& window, unsigned flags, Point point) override;
  // A press that ends without a release opens nothing, and the capture stays with its new holder.
  void OnPressCancelled(platform::ui::Window&, Point) override {}

 private:
  CUG_with_patches& m_module;
  Rect m_editMark;  // where "EDIT" was drawn last: empty before the first paint
};

// Adds the box's window to the parent as a temporary child at the bottom, listening to the
// module, so that a program change (code 28) repaints it; the window keeps the box.
CMyOwnerDrawn& AddProgramBoxWindow(std::unique_ptr<ProgramBox> box, CVisualOb& parent);
