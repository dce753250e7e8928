#pragma once
// Push buttons. A press (mouse or Space) shows the button down while the pointer stays on it; the
// release on it sends BN_CLICKED to the parent. BS_OWNERDRAW buttons ask for their drawing with
// DrawItem, which by default hands the request to the parent's OnDrawItem.

#include "platform/ui/window.h"

namespace platform::ui {

class Button : public Window {
 public:
  bool Create(std::string_view text, std::uint32_t style, const Rect& rect, Window& parent, int id);

  bool Pressed() const { return m_pressed && m_over; }
  virtual void DrawItem(DrawItemInfo& item);

  void OnPaint(PaintDc& dc) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnMouseMove(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnSetFocus(Window* old) override;
  void OnKillFocus(Window* next) override;
  void OnCaptureChanged(Window* next) override;
  bool OwnerDrawn() const { return (GetStyle() & 0xF) == BS_OWNERDRAW; }

 private:
  void Press();
  void Release(bool click);

  bool m_pressed = false;
  bool m_over = false;
};

}  // namespace platform::ui
