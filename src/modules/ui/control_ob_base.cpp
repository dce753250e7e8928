/*
 * Gives control objects a starting rectangle of 20 by 20 on the panel, stores it after the
 * module's own data and chooses the frame that shows them.
 */
#include "modules/ui/control_ob_base.h"

#include "gui/control_frames.h"

const platform::archive::ClassRecord control_ob_base::kClassRecord =
    platform::archive::ClassRecord::For<control_ob_base>("control_ob_base", 1);

control_ob_base::control_ob_base(Module_Info* type) : CUG(type) { PlaceOnPanel({0, 0, 20, 20}); }

void control_ob_base::Serialize(platform::archive::Archive& ar) {
  CUG::Serialize(ar);
  // The reference is read and dropped, and a null is stored in its place, so the panel rectangle
  // keeps its position in the data.
  if (ar.IsLoading()) {
    (void)ar.ReadReference<CDocOb>();
  } else {
    ar.WriteObject(nullptr);
  }
  FieldRect(ar, PanelRect());
}

CVisualOb* control_ob_base::CreateVisual(int viewKind) {
  return viewKind == view_kind::kPanel ? new control_frame2(*this) : CUG::CreateVisual(viewKind);
}

