#include "modules/ui/control_ob_base.h"

#include "gui/control_frames.h"

const platform::archive::ClassRecord control_ob_base::kClassRecord =
    platform::archive::ClassRecord::For<control_ob_base>("control_ob_base", 1);

control_ob_base::control_ob_base(Module_Info* type) : CUG(type) {}

void control_ob_base::Serialize(platform::archive::Archive& ar) {
  CUG::Serialize(ar);
  if (ar.IsLoading()) {
    (void)ar.ReadReference<CDocOb>();
  } else {
    ar.WriteObject(nullptr);
  }
  FieldRect(ar, m_panelRect);
}

CVisualOb* control_ob_base::CreateVisual(int viewKind) {
  return viewKind == view_kind::kPanel ? new control_frame2(*this) : CUG::CreateVisual(viewKind);
}

Rect control_ob_base::GetViewRect(int viewKind) const {
  return viewKind == view_kind::kPanel ? m_panelRect : CUG::GetViewRect(viewKind);
}

void control_ob_base::SetViewRect(int viewKind, const Rect& rect) {
  if (viewKind != view_kind::kPanel) {
    CUG::SetViewRect(viewKind, rect);
    return;
  }
  if (rect == m_panelRect) return;
  m_panelRect = rect;
  Notify(notify_code::kRectChanged, NotifyValue(view_kind::kPanel));
}
