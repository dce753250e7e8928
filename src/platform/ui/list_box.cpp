/*
 * Keeps rows of text and one selected index, and lets the window's own vertical bar hold the
 * scroll position, so the top row is stored nowhere else. Presses and keys change the selection
 * through SetCurSel, which scrolls the row into view, and then notify the parent; wheel and bar
 * input go through ScrollTo and leave the selection alone. Adding or clearing rows must be
 * followed by UpdateBar, as the bar's range comes from the row count.
 */
#include "platform/ui/list_box.h"

#include <algorithm>

#include "platform/gfx/colour.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {


}  // namespace

bool ListBox::Create(std::uint32_t style, const Rect& rect, Window& parent, int id) {
  return Window::Create({gfx::GetSysColorBrush(gfx::kColourWindow)}, style, rect, parent, id);
}

void ListBox::ResetContent() {
  m_rows.clear();
  m_selected = LB_ERR;
  m_lastPressRow = LB_ERR;
  UpdateBar();
  SetScrollPos(SB_VERT, 0);
  InvalidateRect(nullptr);
}

int ListBox::AddString(std::string_view text) {
  m_rows.emplace_back(text);
  UpdateBar();
  InvalidateRect(nullptr);
  return GetCount() - 1;
}

std::string ListBox::GetText(int index) const {
  return index >= 0 && index < GetCount() ? m_rows[static_cast<std::size_t>(index)] : std::string();
}

int ListBox::SetCurSel(int index) {
  m_selected = index >= 0 && index < GetCount() ? index : LB_ERR;
  if (m_selected != LB_ERR) ShowRow(m_selected);
  InvalidateRect(nullptr);
  return m_selected;
}

int ListBox::VisibleRows() const {
  Rect client;
  GetClientRect(&client);
  return std::max(1, static_cast<int>(client.Height()) / RowHeight());
}

void ListBox::UpdateBar() {
  ScrollInfo info;
  info.mask = SIF_RANGE | SIF_PAGE;
  info.min = 0;
  info.max = std::max(0, GetCount() - 1);
  info.page = static_cast<unsigned>(VisibleRows());
  SetScrollInfo(SB_VERT, info);
}

void ListBox::ScrollTo(int top) {
  // The position is read back rather than compared with top, since callers pass values below zero
  // or past the end and the bar may keep another.
  const int before = GetTopIndex();
  SetScrollPos(SB_VERT, top);
  if (GetTopIndex() != before) InvalidateRect(nullptr);
}

void ListBox::ShowRow(int index) {
  const int top = GetTopIndex();
  if (index < top) {
    ScrollTo(index);
  } else if (index >= top + VisibleRows()) {
    // Scrolls just far enough to make the row the last whole one: with 5 visible rows, index 9
    // gives top 5, showing 5 to 9.
    ScrollTo(index - VisibleRows() + 1);
  }
}

Rect ListBox::ItemRect(int index) const {
  Rect client;
  GetClientRect(&client);
  const int top = (index - GetTopIndex()) * RowHeight();
  return {client.left, top, client.right, top + RowHeight()};
}

int ListBox::ItemAt(Point point) const {
  Rect client;
  GetClientRect(&client);
  if (!client.Contains(point)) return LB_ERR;
  const int index = GetTopIndex() + point.y / RowHeight();
  return index < GetCount() ? index : LB_ERR;
}

void ListBox::MoveSelection(int index) {
  if (m_rows.empty()) return;
  index = std::clamp(index, 0, GetCount() - 1);
  // A key that leads nowhere, such as Up on row 0, sends no notification.
  if (index == m_selected) return;
  SetCurSel(index);
  NotifyParent(LBN_SELCHANGE);
}

void ListBox::OnLButtonDown(unsigned /*flags*/, Point point) {
  SetFocus();
  // Taking the focus can run other handlers, which may destroy this list.
  if (!IsWindow(this)) return;
  const int row = ItemAt(point);
  const std::uint32_t now = GetScreen()->Now();
  // The unsigned difference stays right when the clock wraps; a press on no row never counts as
  // the second.
  const bool second = row != LB_ERR && row == m_lastPressRow && now - m_lastPressTime <= kDoubleClickTime;
  // A third press starts again.
  m_lastPressRow = second ? LB_ERR : row;
  m_lastPressTime = now;
  if (row == LB_ERR) return;
  if (second) {
    NotifyParent(LBN_DBLCLK);
    return;
  }
  SetCurSel(row);
  // Sent even if the row was selected already, unlike in MoveSelection.
  NotifyParent(LBN_SELCHANGE);
}

void ListBox::OnKeyDown(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
  const int page = VisibleRows();
  // No selection counts as row -1, so Down picks row 0 and Up is clamped to it too.
  const int at = m_selected == LB_ERR ? -1 : m_selected;
  switch (vk) {
    case VK_UP: MoveSelection(at - 1); break;
    case VK_DOWN: MoveSelection(at + 1); break;
    case VK_PRIOR: MoveSelection(at - page); break;
    case VK_NEXT: MoveSelection(at + page); break;
    case VK_HOME: MoveSelection(0); break;
    case VK_END: MoveSelection(GetCount() - 1); break;
    default: break;
  }
}

bool ListBox::OnMouseWheel(unsigned /*flags*/, int delta, Point /*screenPoint*/) {
  // A positive delta moves towards the first row.
  ScrollTo(GetTopIndex() - delta / WHEEL_DELTA * kWheelScrollRows);
  return true;
}

void ListBox::OnVScroll(int code, int position, Window* bar) {
  // Only the window's own bar, passed as null, scrolls the rows.
  if (bar != nullptr) return;
  const int top = GetTopIndex();
  switch (code) {
    case SB_LINEUP: ScrollTo(top - 1); break;
    case SB_LINEDOWN: ScrollTo(top + 1); break;
    case SB_PAGEUP: ScrollTo(top - VisibleRows()); break;
    case SB_PAGEDOWN: ScrollTo(top + VisibleRows()); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(position); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(GetCount()); break;
    default: break;
  }
}

void ListBox::OnPaint(PaintDc& dc) {
  Rect client;
  GetClientRect(&client);
  dc.FillSolidRect(client, gfx::GetSysColor(gfx::kColourWindow));
  dc.SelectObject(GetFont());
  dc.SetBkMode(gfx::kTransparent);
  // One row beyond the whole ones, for the part of a row left at the bottom.
  const int last = std::min(GetCount(), GetTopIndex() + VisibleRows() + 1);
  for (int i = GetTopIndex(); i < last; ++i) {
    const Rect row = ItemRect(i);
    const bool selected = i == m_selected;
    if (selected) dc.FillSolidRect(row, gfx::GetSysColor(gfx::kColourHighlight));
    dc.SetTextColor(gfx::GetSysColor(!IsWindowEnabled() ? gfx::kColourGreyText
                                     : selected          ? gfx::kColourHighlightText
                                                         : gfx::kColourWindowText));
    dc.ExtTextOut(row.left + 2, row.top + 1, gfx::kTextOutClipped, &row, m_rows[static_cast<std::size_t>(i)]);
  }
}

}  // namespace platform::ui
