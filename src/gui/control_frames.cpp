/*
 * Sizes the frames around a container's controls from the inside out. A frame asks its child for a
 * preferred size, takes that size and tells its parent, which may fit itself in turn. The
 * self-fitting group listens to its children's document objects and recomputes its size and scroll
 * origin together; painting, invalidation and window positions then follow that one origin. Both
 * stop when nothing has changed, which ends the chain of resize calls.
 */
#include "gui/control_frames.h"

#include <algorithm>

#include "document/container.h"
#include "gui/layout_groups.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/device_rect.h"

using platform::gfx::ClampToInt32;

// ---- control_frame2

control_frame2::control_frame2(CDocOb& control) : CPaintObject(&control) {
  SetFlag(visual_flags::kAutoSize | visual_flags::kHollow | visual_flags::kMovable | visual_flags::kTemporary, true);
}

control_frame2::~control_frame2() {
  Close();
  DeleteAllChildren();
}

void control_frame2::CreateChild() {
  if (m_child != nullptr || GetDocOb() == nullptr) return;
  GetDocOb()->AddInnerVisuals(*this);
  if (m_child == nullptr) return;
  m_child->SetRect(GetClientArea());
  if (m_child->HasFlag(visual_flags::kThickBorder)) SetFlag(visual_flags::kThickBorder, true);
}

void control_frame2::Open() {
  if (GetDocOb() != nullptr && !GetDocOb()->HasListener(this)) GetDocOb()->AddListener(this);
  // Child and size are settled first, so the base opens a frame that has already been fitted.
  CreateChild();
  Fit();
  CPaintObject::Open();
}

void control_frame2::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kToControl) {
    if (m_child != nullptr) m_child->OnNotify(from, code, extra);
    return;
  }
  CPaintObject::OnNotify(from, code, extra);
}

void control_frame2::SetRect(const Rect& rect) {
  CPaintObject::SetRect(rect);
  // The child's rect is relative to the frame: a frame at {30, 40, 130, 90} gives it {0, 0, 100,
  // 50}.
  if (m_child != nullptr) m_child->SetRect(GetRect().MovedTo(0, 0));
}

Point control_frame2::GetPreferredSize() {
  CreateChild();
  return m_child != nullptr ? m_child->GetPreferredSize() : Point{20, 20};
}

void control_frame2::OnChildResized(CVisualOb&) { Fit(); }

void control_frame2::Fit() {
  Point size = GetPreferredSize();
  // With a thick border the child's current size is a floor: a child of 120 x 40 that prefers 100
  // x 50 makes the frame 120 x 50.
  if (m_child != nullptr && m_child->HasFlag(visual_flags::kThickBorder)) {
    const Rect c = m_child->GetRect();
    size = {std::max<int>(size.x, ClampToInt32(c.Width())), std::max<int>(size.y, ClampToInt32(c.Height()))};
  }
  const Rect r = GetRect();
  const Rect sized{r.left, r.top, ClampToInt32(std::int64_t{r.left} + size.x), ClampToInt32(std::int64_t{r.top} + size.y)};
  if (sized == r) return;
  CPaintObject::SetRect(sized);
  if (CVisualOb* parent = GetParent()) parent->OnChildResized(*this);
}

void control_frame2::AcceptDrop(CVisualOb& source) {
  if (m_child != nullptr) m_child->AcceptDrop(source);
}

// ---- control_group

control_group::control_group(CContainer& container) : CMyView_base(container) {
  SetFlag(visual_flags::kTemporary, true);
}

void control_group::TakeFocus() {
  if (CVisualOb* child = FirstInTabOrder(*this)) {
    child->TakeFocus();
  } else {
    CPaintObject::TakeFocus();
  }
}

Point control_group::GetPreferredSize() { return FurthestReach(*this); }

// ---- control_group_auto_size

control_group_auto_size::control_group_auto_size(CContainer& container) : control_group(container) {
  SetFlag(visual_flags::kTemporary, false);
  SetFlag(visual_flags::kAutoSize | visual_flags::kHollow, true);
}

// The children's objects keep this view as a listener and may outlive it, so without this a later
// notification would reach a destroyed view.
control_group_auto_size::~control_group_auto_size() {
  std::unique_ptr<VisualObIterator> it = NewChildIterator();
  for (it->First(); !it->IsDone(); it->Next()) {
    if (CDocOb* object = it->CurrentItem()->GetDocOb()) object->RemoveListener(this);
  }
}

Point control_group_auto_size::GetPreferredSize() {
  const Rect all = GetChildrenUnion();
  // Measuring also moves the scroll origin: children at {10, 20, 60, 50} and {40, 5, 90, 30} give
  // origin (10, 5) and size 80 x 45.
  m_origin = {all.left, all.top};
  return {ClampToInt32(all.Width()), ClampToInt32(all.Height())};
}

void control_group_auto_size::Paint(platform::gfx::Dc& dc) {
  const Point previous = dc.OffsetViewportOrg(-m_origin.x, -m_origin.y);
  PaintChildren(dc);
  dc.SetViewportOrg(previous.x, previous.y);
}

void control_group_auto_size::InvalidateArea(int left, int top, int right, int bottom) {
  // Children give areas in their own unscrolled space; the same shift as in Paint takes {10, 5,
  // 20, 15} to {0, 0, 10, 10} for origin (10, 5).
  const Rect r = Rect{left, top, right, bottom}.Offset(-m_origin.x, -m_origin.y);
  control_group::InvalidateArea(r.left, r.top, r.right, r.bottom);
}

void control_group_auto_size::Open() {
  control_group::Open();
  // Refit returns early while the view is closed, so it has to follow the base call.
  Refit();
}

void control_group_auto_size::AddChild(CVisualOb* child, bool front) {
  control_group::AddChild(child, front);
  if (CDocOb* object = child->GetDocOb(); object != nullptr && !object->HasListener(this)) object->AddListener(this);
  Refit();
}

void control_group_auto_size::RemoveChild(CVisualOb* child) {
  if (CDocOb* object = child->GetDocOb()) object->RemoveListener(this);
  control_group::RemoveChild(child);
  Refit();
}

void control_group_auto_size::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kRectChanged && from != static_cast<Notifier*>(GetContainer())) {
    Refit();
    return;
  }
  control_group::OnNotify(from, code, extra);
}

void control_group_auto_size::Refit() {
  if (!IsOpen()) return;
  // Kept before GetPreferredSize overwrites m_origin. A single child dragged from x 10 to x 30
  // leaves the size alone but moves the origin, so the windows are moved by 10 - 30 = -20 to match
  // the painted children.
  const Point oldOrigin = m_origin;
  const Rect old = GetRect();
  const Point size = GetPreferredSize();
  const bool resized = size.x != old.Width() || size.y != old.Height();
  if (resized) SetRect({old.left, old.top, ClampToInt32(std::int64_t{old.left} + size.x), ClampToInt32(std::int64_t{old.top} + size.y)});
  const bool moved = m_origin != oldOrigin;
  if (!resized && !moved) return;
  if (CVisualOb* parent = GetParent()) {
    parent->OnChildResized(*this);
    // The old and the new rect, each in the parent's space.
    const Rect now = GetRect();
    parent->InvalidateArea(old.left, old.top, old.right, old.bottom);
    parent->InvalidateArea(now.left, now.top, now.right, now.bottom);
  }
  if (moved) MoveWindowsBy({oldOrigin.x - m_origin.x, oldOrigin.y - m_origin.y});
}
