#pragma once
// What a screen draws above its root window: menus, tooltips, message boxes, a drop-down's list.
// A popup lies inside the buffer, is drawn after the windows' paint and sees the input before
// them; it may close itself from its own handlers.

#include <cstdint>

#include "platform/gfx/dc.h"
#include "platform/gfx/geometry.h"

namespace platform::ui {

using gfx::Point;
using gfx::Rect;

class Screen;
class Window;
enum class MouseButton;

class Popup {
 public:
  virtual ~Popup() = default;

  // Buffer coordinates.
  const Rect& Area() const { return m_area; }
  bool Closed() const { return m_closed; }
  Screen& GetScreen() const { return *m_screen; }

  // The DC's origin is the area's top left, its clip the area.
  virtual void Draw(gfx::Dc& dc) = 0;
  // Input in buffer coordinates; true when the popup takes it (the windows then see nothing).
  virtual bool OnMouseMove(Point /*point*/) { return false; }
  virtual bool OnButton(MouseButton /*button*/, bool /*down*/, Point /*point*/) { return false; }
  virtual bool OnWheel(int /*notches*/) { return false; }
  virtual bool OnKey(unsigned /*vk*/, bool /*down*/) { return false; }
  // At every pump.
  virtual void Tick(std::uint32_t /*now*/) {}
  // The window object goes away: forget every pointer to it.
  virtual void OnWindowGone(Window& /*window*/) {}

  void Close();
  void Redraw();
  // Moved and sized, kept inside the buffer.
  void SetArea(const Rect& area);

 private:
  friend class Screen;
  Screen* m_screen = nullptr;
  Rect m_area;
  bool m_closed = false;
  bool m_dirty = true;
};

}  // namespace platform::ui
