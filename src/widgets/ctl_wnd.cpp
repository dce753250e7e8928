/*
 * Frames a module's visuals in a border around one group with a visual per row. Open lets the
 * module fill that group through the ModuleFrame calls and then sizes the box from it; Close
 * forgets the group, so the next Open builds anew. Moves and selection changes are passed on to
 * the plug labels in the group. A null m_group means that nothing is built yet.
 */
#include "widgets/ctl_wnd.h"

#include <algorithm>

#include "document/control.h"
#include "document/cug.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_rect.h"
#include "widgets/module_title.h"
#include "widgets/plug_wnd.h"
#include "widgets/program_box.h"

using platform::gfx::ClampToInt32;

Ctl_Wnd::Ctl_Wnd(CUG& module) : CBorder(&module), m_module(module) {
  SetFlag(visual_flags::kAutoSize | visual_flags::kHasToolTip | visual_flags::kLocked | visual_flags::kMovable |
              visual_flags::kTemporary,
          true);
}

void Ctl_Wnd::Open() {
  if (!m_module.HasListener(this)) m_module.AddListener(this);
  if (m_group == nullptr) {
    // Made before the module is asked, so a module that adds nothing still leaves a group and is
    // not asked again while it lasts.
    InnerGroup();
    m_module.BuildVisual(*this);
  }
  const Rect r = m_module.GetViewRect(GetViewType());
  Point size = GetPreferredSize();
  if (HasFlag(visual_flags::kThickBorder)) {
    // A preferred 120 x 60 with a stored 200 x 40 gives 200 x 60.
    size.x = ClampToInt32(std::max<std::int64_t>(size.x, r.Width()));
    size.y = ClampToInt32(std::max<std::int64_t>(size.y, r.Height()));
  }
  // Added in 64 bits and then clamped, as a corner near the int limit plus the size would
  // overflow.
  SetRect({r.left, r.top, ClampToInt32(std::int64_t{r.left} + size.x), ClampToInt32(std::int64_t{r.top} + size.y)});
  CBorder::Open();
}

void Ctl_Wnd::Close() {
  // Read first, because the base Close ends the open state.
  const bool wasOpen = IsOpen();
  CBorder::Close();
  if (wasOpen) m_group = nullptr;  // temporary: gone with the close
}

void Ctl_Wnd::SetRect(const Rect& rect) {
  CBorder::SetRect(rect);
  // After the base call, so that the labels work from the new place.
  NotifyPlugLabels(notify_code::kPlugMoved);
}

void Ctl_Wnd::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kNameChanged) return;
  if (code == notify_code::kSelectionChanged) NotifyPlugLabels(notify_code::kRepaintPlugLines);
  CBorder::OnNotify(from, code, extra);
}

void Ctl_Wnd::OnLButtonDblClk(unsigned, int, int) { m_module.Open(); }

void Ctl_Wnd::Draw(platform::gfx::Dc& dc) {
  if (HasFlag(visual_flags::kButtonFace)) {
    // Filled before the base draws, or it would cover the border.
    dc.FillSolidRect(GetClientArea(), platform::gfx::GetSysColor(platform::gfx::kColourButtonFace));
  }
  CBorder::Draw(dc);
}

std::string Ctl_Wnd::GetToolTipText() {
  const auto* control = dynamic_cast<const CControl*>(&m_module);
  if (control == nullptr) return {};
  std::string tip = control->GetHint();
  // Hint "Volume" and value "0.5" give "Volume : 0.5"; without a hint the value stands alone.
  if (!tip.empty()) tip += " : ";
  // -999, as any negative program: the live one.
  return tip + control->GetPatchValueText(-999);
}

void Ctl_Wnd::AddChild(CVisualOb* child, bool) {
  CGroup& group = InnerGroup();
  // Rows count from 0, so the row count is the index of the next free row.
  group.AddChildAt(child, group.RowCount(), 0);
}

void Ctl_Wnd::AddBlankLabel() { AddTemporaryChild(MakeBlankLabel(), false); }

Notifiable& Ctl_Wnd::AddTitleLabel(CUG& module, const ModuleTitleStyle& style) {
  CUGWndTitle* title = MakeModuleTitle(module, style);
  AddTemporaryChild(title, false);
  return *title;
}

void Ctl_Wnd::AddProgramBox(CUG_with_patches& module) {
  AddProgramBoxWindow(std::make_unique<ProgramBox>(module), *this);
}

CGroup& Ctl_Wnd::InnerGroup() {
  if (m_group == nullptr) {
    m_group = new CGroup;
    m_group->SetSpacing(0, 0);
    m_group->SetFlag(visual_flags::kToolTipFromParent | visual_flags::kTemporary, true);
    // The base version is called on purpose: this class's AddChild would put the group into
    // itself.
    CBorder::AddChild(m_group, false);
  }
  return *m_group;
}

void Ctl_Wnd::NotifyPlugLabels(int code) {
  if (m_group == nullptr) return;
  std::unique_ptr<VisualObIterator> it = m_group->NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    // Looks at the group's direct children and skips those that are not plug labels.
    if (auto* label = dynamic_cast<CPlugWnd*>(it->CurrentItem())) label->OnNotify(nullptr, code, nullptr);
  }
}
