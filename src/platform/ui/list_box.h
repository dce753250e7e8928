#pragma once
// A list of text rows, one of them selected, in the window colour. Rows are the font's height + 2;
// the window's own vertical bar and the wheel scroll it when the rows do not fit. A press on a row
// selects it and sends LBN_SELCHANGE to the parent; a second press on the same row within
// kDoubleClickTime sends LBN_DBLCLK instead. Up, Down, Home, End, Page Up and Page Down move the
// selection (LBN_SELCHANGE when it moved).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace platform::ui {

inline constexpr std::uint32_t kDoubleClickTime = 200;

class ListBox : public Window {
 public:
  bool Create(std::uint32_t style, const Rect& rect, Window& parent, int id);

  // No rows, no selection, scrolled to the top.
  void ResetContent();
  int AddString(std::string_view text);
  int GetCount() const { return static_cast<int>(m_rows.size()); }
  // Empty for an index outside the list.
  std::string GetText(int index) const;
  int GetCurSel() const { return m_selected; }
  // LB_ERR (and no selection) for an index outside the list; scrolls it into view, sends nothing.
  int SetCurSel(int index);
  int GetTopIndex() const { return GetScrollPos(SB_VERT); }
  int RowHeight() const { return GetFont()->Height() + 2; }
  // The rows that fit whole, at least 1.
  int VisibleRows() const;
  // The row's rectangle in client coordinates, scrolled; the row under a client point, or LB_ERR.
  Rect ItemRect(int index) const;
  int ItemAt(Point point) const;

  void OnPaint(PaintDc& dc) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  bool OnMouseWheel(unsigned flags, int delta, Point screenPoint) override;
  void OnVScroll(int code, int position, Window* bar) override;
  void OnSetFocus(Window* /*old*/) override { InvalidateRect(nullptr); }
  void OnKillFocus(Window* /*next*/) override { InvalidateRect(nullptr); }

 private:
  void UpdateBar();
  void ScrollTo(int top);
  void ShowRow(int index);
  // Selects the row (held to the list) and tells the parent.
  void MoveSelection(int index);

  std::vector<std::string> m_rows;
  int m_selected = LB_ERR;
  int m_lastPressRow = LB_ERR;
  std::uint32_t m_lastPressTime = 0;
};

}  // namespace platform::ui
