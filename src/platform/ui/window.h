#pragma once
// Virtual windows: a tree of rectangles composed into the screen's one buffer. Each object is
// owned by its creator (as the class library's window objects are); the screen only links it.
// Handlers are virtual and take what the class library passes; each default does what the
// platform's default handling does.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"
#include "platform/ui/messages.h"

namespace platform::ui {

using gfx::Point;
using gfx::Rect;

class Screen;

// The background brush (none: the window erases nothing); the cursor is always the arrow.
struct WindowClass {
  std::shared_ptr<gfx::Brush> background;
};

// The DC a paint hands out: origin at the window's client origin, clip = the update region less
// the visible children and the siblings above.
class PaintDc : public gfx::Dc {
 public:
  PaintDc(std::shared_ptr<gfx::Bitmap> buffer, Point clientOrigin, const gfx::Region& clip);
};

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // A child of parent, rect in the parent's client coordinates.
  bool Create(const WindowClass& windowClass, std::uint32_t style, const Rect& rect, Window& parent, int id);
  // Destroys the children first; while one of the window's own handlers runs, it waits for it.
  void DestroyWindow();
  friend bool IsWindow(const Window* window);

  Window* GetParent() const { return m_parent; }
  Screen* GetScreen() const { return m_screen; }
  int GetDlgCtrlID() const { return m_id; }
  std::uint32_t GetStyle() const { return m_style; }
  bool IsWindowVisible() const;
  void ShowWindow(bool show);
  const std::vector<Window*>& Children() const { return m_children; }

  // The client area: the window less its border (and its shown scroll bars).
  void GetClientRect(Rect* rect) const;
  // In screen coordinates.
  void GetWindowRect(Rect* rect) const;
  void ClientToScreen(Point* point) const;
  void ClientToScreen(Rect* rect) const;
  void ScreenToClient(Point* point) const;
  void ScreenToClient(Rect* rect) const;
  // The window rectangle around a client rectangle, for this window's style.
  void CalcWindowRect(Rect* rect) const;

  // The three forms the panels use.
  void MoveWindow(const Rect& rect, bool redraw = true);
  void BringWindowToTop();
  void SetWindowPosNoRedraw(std::int32_t x, std::int32_t y);

  void InvalidateRect(const Rect* rect, bool erase = true);
  void UpdateWindow();
  void ScrollWindow(std::int32_t dx, std::int32_t dy);

  void SetCapture();
  void SetFocus();
  void SetTimer(unsigned id, unsigned milliseconds);
  void KillTimer(unsigned id);

  // Sends to this window now; dropped when it is destroyed.
  void SendCommand(int id, int code, Window* from);
  void SendNotify(int id, int code, Window* from);
  // Sends later, at the next pump.
  void PostCommand(int id, int code = 0);

  // ---- Handlers
  virtual bool OnEraseBkgnd(gfx::Dc& dc);
  virtual void OnPaint(PaintDc& dc);
  virtual void OnLButtonDown(unsigned /*flags*/, Point /*point*/) {}
  virtual void OnLButtonUp(unsigned /*flags*/, Point /*point*/) {}
  virtual void OnMButtonDown(unsigned /*flags*/, Point /*point*/) {}
  virtual void OnMButtonUp(unsigned /*flags*/, Point /*point*/) {}
  virtual void OnRButtonDown(unsigned /*flags*/, Point /*point*/) {}
  // Asks for the context menu at the screen point.
  virtual void OnRButtonUp(unsigned flags, Point point);
  virtual void OnMouseMove(unsigned /*flags*/, Point /*point*/) {}
  // delta: +-120 a notch, positive away from the user; point in screen coordinates. Passed to
  // the parent unless handled.
  virtual bool OnMouseWheel(unsigned flags, int delta, Point screenPoint);
  // Passed to the parent unless handled.
  virtual void OnContextMenu(Window* window, Point screenPoint);
  virtual void OnKeyDown(unsigned /*vk*/, unsigned /*repeat*/, unsigned /*flags*/) {}
  virtual void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags);
  virtual void OnChar(unsigned /*ch*/, unsigned /*repeat*/, unsigned /*flags*/) {}
  virtual void OnTimer(unsigned /*id*/) {}
  virtual void OnSetFocus(Window* /*old*/) {}
  virtual void OnKillFocus(Window* /*next*/) {}
  virtual void OnCaptureChanged(Window* /*next*/) {}
  // bar: null for the window's own bars.
  virtual void OnHScroll(int /*code*/, int /*position*/, Window* /*bar*/) {}
  virtual void OnVScroll(int /*code*/, int /*position*/, Window* /*bar*/) {}
  virtual void OnCommand(int /*id*/, int /*code*/, Window* /*from*/) {}
  virtual void OnNotify(int /*id*/, int /*code*/, Window* /*from*/) {}
  virtual void OnDestroy() {}

 protected:
  // The bar's colour and nothing else: a control's frame.
  virtual void DrawFrame(gfx::Dc& dc, const Rect& windowRect);

 private:
  friend class Screen;

  void Link(Screen& screen, Window* parent, const WindowClass& windowClass, std::uint32_t style, const Rect& rect,
            int id);
  void Unlink();
  void MarkDying();
  int BorderWidth() const;
  // In buffer coordinates.
  Point ClientOrigin() const;
  // The point moved from client to screen coordinates (sign 1) or back (-1).
  Point ScreenShift(Point point, int sign) const;
  Rect BufferWindowRect() const;
  Rect BufferClientRect() const;
  void Reposition(const Rect& rect, bool redraw, bool toTop);

  Screen* m_screen = nullptr;
  Window* m_parent = nullptr;
  std::vector<Window*> m_children;  // bottom first
  WindowClass m_class;
  std::uint32_t m_style = 0;
  Rect m_rect;  // in the parent's client coordinates
  int m_id = 0;
  bool m_dying = false;
  int m_handlerDepth = 0;
  bool m_destroyPending = false;
  // Client coordinates.
  gfx::Region m_update;
  bool m_erase = false;
  bool m_frameDirty = false;
};

bool IsWindow(const Window* window);

// The window holding the capture, the focus, on the screen whose editor works now.
Window* GetCapture();
void ReleaseCapture();
Window* GetFocus();
// The high bit (a negative answer) while Shift or Control is down.
short GetKeyState(unsigned vk);
bool GetCursorPos(Point* point);
void MapWindowPoints(const Window* from, const Window* to, Point* points, int count);

}  // namespace platform::ui
