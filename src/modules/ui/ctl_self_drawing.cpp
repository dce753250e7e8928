#include "modules/ui/ctl_self_drawing.h"

#include "gui/visual_ob.h"

const platform::archive::ClassRecord Ctl_SelfDrawing::kClassRecord =
    platform::archive::ClassRecord::For<Ctl_SelfDrawing>("Ctl_SelfDrawing", 1);

CVisualOb* Ctl_SelfDrawing::CreateThickBorderedVisual(int viewKind) {
  CVisualOb* visual = CControl::CreateVisual(viewKind);
  if (visual != nullptr) visual->SetFlag(visual_flags::kThickBorder, true);
  return visual;
}
