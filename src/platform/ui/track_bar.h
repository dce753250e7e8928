#pragma once
// The vertical track bar: minimum at the top, ticks every tick frequency, a thumb the mouse drags
// and the keys move. It moves its own position and tells the parent with WM_VSCROLL: the line,
// page, top and bottom codes, SB_THUMBTRACK while dragged, SB_THUMBPOSITION at the drop. A press
// on the track pages at once and again as a held repeat while the pointer stays on that side of
// the thumb. SB_ENDSCROLL follows each key and each release.

#include "platform/ui/held_repeat.h"
#include "platform/ui/window.h"

namespace platform::ui {

class TrackBar : public Window {
 public:
  bool Create(std::uint32_t style, const Rect& rect, Window& parent, int id);

  void SetRange(int min, int max, bool redraw = true);
  int GetRangeMin() const { return m_min; }
  int GetRangeMax() const { return m_max; }
  void SetPos(int pos);
  int GetPos() const { return m_pos; }
  void SetTicFreq(int frequency);
  void SetPageSize(int size) { m_page = size; }
  // The thumb, in client coordinates.
  Rect ThumbRect() const;

  void OnPaint(PaintDc& dc) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnMouseMove(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnCaptureChanged(Window* next) override;
  void OnTimer(unsigned id) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;

 private:
  // Top and bottom of the thumb's travel (its centre).
  int TravelTop() const;
  int TravelBottom() const;
  int PositionAt(int y) const;
  // Moves and tells the parent; false when that closed the control.
  bool Tell(int code, int pos);
  // Tell, then SB_ENDSCROLL.
  void Step(int code, int pos);
  // One page towards the held press.
  bool Page();

  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_tick = 1;
  int m_page = 20;
  bool m_dragging = false;
  int m_grab = 0;
  int m_paging = 0;  // a press on the track: -1 above the thumb, +1 below, 0 none
  Point m_pointer;
  HeldControlPress m_press;
};

}  // namespace platform::ui
