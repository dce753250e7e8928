/*
 * Repaints a windowless visual by passing the areas it covers up its parents. Each painted parent
 * shifts the area by its own corner into the next one's coordinates, and the chain stops at a
 * visual that is closed or has no parent. The cached rect, in the parent's coordinates, is what
 * opening, closing, selection and raising invalidate, so SetRect and Open keep it current.
 */
#include "gui/paint_object.h"

#include "gui/wnd_ob.h"

void CPaintObject::Paint(platform::gfx::Dc& dc) {
  Draw(dc);
  PaintChildren(dc);
}

void CPaintObject::InvalidateInParent(const Rect& area) {
  if (CVisualOb* parent = GetParent()) parent->InvalidateArea(area.left, area.top, area.right, area.bottom);
}

void CPaintObject::InvalidateArea(int left, int top, int right, int bottom) {
  if (!IsOpen() || GetParent() == nullptr) return;
  const Rect r = GetRect();
  // An area 0, 0, 5, 5 in a visual at (10,20) becomes 10, 20, 15, 25 for the parent.
  InvalidateInParent(Rect{left, top, right, bottom}.Offset(r.left, r.top));
}

void CPaintObject::SetRect(const Rect& rect) {
  if (rect == m_cachedRect) return;
  const Rect old = m_cachedRect;
  // Covers the old place as well as the new, so that no trace stays behind after a move.
  const Rect both = old.Union(rect);
  m_cachedRect = rect;
  CVisualOb::SetRect(rect);
  const Point moved{rect.left - old.left, rect.top - old.top};
  // A change of size alone keeps the top-left corner and moves no windows.
  if (moved.x != 0 || moved.y != 0) MoveWindowsBy(moved);
  if (IsOpen()) InvalidateInParent(both);
}

void CPaintObject::Open() {
  CVisualOb::Open();
  m_cachedRect = GetRect();
  InvalidateInParent(m_cachedRect);
}

void CPaintObject::Close() {
  // Has to precede the base class's Close, while the visual still counts as open.
  if (IsOpen()) InvalidateInParent(m_cachedRect);
  CVisualOb::Close();
}

void CPaintObject::BringToFront() {
  CVisualOb::BringToFront();
  if (IsOpen()) InvalidateInParent(m_cachedRect);
}

void CPaintObject::SetSelected(bool selected) {
  if (selected == IsSelected()) return;
  CVisualOb::SetSelected(selected);
  if (IsOpen()) InvalidateInParent(m_cachedRect);
}

void CPaintObject::TakeFocus() {
  // Keys reach a painted object through its owner window: the window takes the system focus
  // whenever it lacks it (after a click, a Tab, or a window control that had it).
  if (CWndOb* owner = FindParentWndOb()) owner->SetWindowsFocusToOwner();
  CVisualOb::TakeFocus();
}

void CPaintObject::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kSelectionChanged || code == notify_code::kLineHighlight) {
    if (HasFlag(visual_flags::kLocked) && IsOpen()) InvalidateSelf();
    return;
  }
  CVisualOb::OnNotify(from, code, extra);
}

void CPaintObject::InvalidateSelf() {
  if (IsOpen()) InvalidateInParent(m_cachedRect);
}
