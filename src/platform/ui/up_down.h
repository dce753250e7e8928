#pragma once
// The up-down control: two arrows that step a position within a range. With UDS_SETBUDDYINT the
// position is read from the buddy's integer text before a step and written back after it. Each
// step tells the parent with WM_VSCROLL SB_THUMBPOSITION and the new position. A held arrow steps
// again as a held repeat while the pointer stays on it, and its release sends SB_ENDSCROLL; a key
// sends SB_ENDSCROLL after its step. With UDS_ARROWKEYS the Up and Down keys step it, on it or on
// its buddy edit. A disabled control steps nothing.

#include "platform/ui/held_repeat.h"
#include "platform/ui/window.h"

namespace platform::ui {

class Edit;

// The style of a dialog field's spin: the arrow keys step it, it takes the field made before it
// as its buddy and writes its position there.
inline constexpr std::uint32_t kFieldSpinStyle = UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_SETBUDDYINT;

class UpDown : public Window {
 public:
  ~UpDown() override;
  bool Create(std::uint32_t style, const Rect& rect, Window& parent, int id);

  // An edit buddy and the control forget each other when either goes; any other buddy must
  // outlive the control or be set again first (null: none).
  void SetBuddy(Window* buddy);
  Window* GetBuddy() const { return m_buddy; }
  void SetRange(int min, int max);
  void GetRange(int* min, int* max) const;
  // Held to the range; written to the buddy.
  void SetPos(int pos);
  int GetPos() const;
  // +1 up, -1 down; SB_ENDSCROLL follows.
  void Step(int direction);

  void OnPaint(PaintDc& dc) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnMouseMove(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnCaptureChanged(Window* next) override;
  void OnTimer(unsigned id) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;

 private:
  friend class Edit;
  bool BuddyInt() const { return (GetStyle() & UDS_SETBUDDYINT) != 0 && IsWindow(m_buddy); }
  int Held(int pos) const;
  // Steps and tells the parent the new position; false when that closed the control.
  bool StepOnly(int direction);
  // The arrow under a client point: +1, -1, or 0 off the control.
  int ArrowAt(Point point) const;
  void SetPressedLook(bool pressed);
  void EndPress();

  Window* m_buddy = nullptr;
  int m_min = 0;
  int m_max = 100;
  int m_pos = 0;
  int m_pressed = 0;  // the arrow held: +1, -1, or 0
  bool m_pressedLook = false;  // the pointer is on the held arrow
  HeldControlPress m_press;
};

}  // namespace platform::ui
