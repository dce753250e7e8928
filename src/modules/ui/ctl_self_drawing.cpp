/*
 * Joins a document control to one owner-drawn window, built on the same frame after the control's
 * own visuals.
 */
#include "modules/ui/ctl_self_drawing.h"

#include "gui/visual_ob.h"

const platform::archive::ClassRecord Ctl_SelfDrawing::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_SelfDrawing>("Ctl_SelfDrawing", 1);

Ctl_SelfDrawing::Ctl_SelfDrawing(Module_Info* type) : CControl(type), hasOwnerDrawn(static_cast<CDocOb*>(this)) {
  SetDatatype(kDouble);
}

// Detaches here because the control and owner-drawn bases are still whole; both are gone once this
// destructor and theirs have run.
Ctl_SelfDrawing::~Ctl_SelfDrawing() { CDocOb::DetachAll(notify_code::kRemoved); }

void Ctl_SelfDrawing::BuildVisual(ModuleFrame& frame) {
  CControl::BuildVisual(frame);
  // A click on a panel with keys of its own gives its window the keyboard focus.
  CreateOwnerDrawnWindow(frame.AsVisual()).SetFlag(visual_flags::kCanTakeFocus, TakesKeys());
}

CVisualOb* Ctl_SelfDrawing::CreateThickBorderedVisual(int viewKind) {
  // The base may return no visual for a view kind, and null is passed on.
  CVisualOb* visual = CControl::CreateVisual(viewKind);
  if (visual != nullptr) visual->SetFlag(visual_flags::kThickBorder, true);
  return visual;
}
