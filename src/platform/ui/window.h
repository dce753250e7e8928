#pragma once
// Virtual windows: a tree of rectangles composed into the screen's one buffer. Each object is
// owned by its creator (as the class library's window objects are); the screen only links it.
// Handlers are virtual and take what the class library passes; each default does what the
// platform's default handling does.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/dc.h"
#include "platform/gfx/font.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/gfx/geometry.h"
#include "platform/gfx/region.h"
#include "platform/ui/messages.h"

namespace platform::ui {

using gfx::Point;
using gfx::Rect;

class Screen;
class ToolTip;
class Window;

// A window's own bar: range, page and position; mask says which fields a call reads or fills.
struct ScrollInfo {
  unsigned mask = SIF_ALL;
  int min = 0;
  int max = 0;
  unsigned page = 0;
  int pos = 0;
  int trackPos = 0;
};

// What an owner-drawn control asks to be drawn: the DC's origin is the control's client origin.
struct DrawItemInfo {
  gfx::Dc& dc;
  Window& item;
  Rect rect;
  bool pressed = false;
  bool focused = false;
  bool disabled = false;
};

// The tool under a point: the window its rect is in and the rect in that window's client
// coordinates.
struct ToolInfo {
  Window* window = nullptr;
  Rect rect;
};

// TTN_NEEDTEXT: the handler points text at what to show; the control copies it at once.
struct ToolTipNeedText {
  ToolTip* control = nullptr;
  int tool = -1;
  const char* text = nullptr;
};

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
  // The first child with the id; null when none has it.
  Window* GetDlgItem(int id) const;
  // A handler of this window or of a window below it runs now.
  bool InHandler() const;
  void EnableWindow(bool enable);
  bool IsWindowEnabled() const { return (m_style & WS_DISABLED) == 0; }

  void SetWindowText(std::string_view text);
  // Copies at most size - 1 bytes and a terminating zero; answers the bytes copied.
  int GetWindowText(char* buffer, int size) const;
  const std::string& GetWindowText() const { return m_text; }
  // WM_SETFONT: the window holds the font (a caller's deletion leaves it drawing) until another
  // comes; none draws with the default GUI font.
  void SetFont(std::shared_ptr<gfx::Font> font, bool redraw = true);
  std::shared_ptr<gfx::Font> GetFont() const;

  // ---- The window's own scroll bars (SB_HORZ, SB_VERT). A bar shows unless max <= min or
  // page > max - min; a shown bar takes kScrollBarSize pixels of the client area. Positions are
  // held to [min, GetScrollLimit].
  int SetScrollInfo(int bar, const ScrollInfo& info, bool redraw = true);
  bool GetScrollInfo(int bar, ScrollInfo* info) const;
  void SetScrollRange(int bar, int min, int max, bool redraw = true);
  void GetScrollRange(int bar, int* min, int* max) const;
  // Answers the position before.
  int SetScrollPos(int bar, int pos, bool redraw = true);
  int GetScrollPos(int bar) const;
  // max - max(page - 1, 0).
  int GetScrollLimit(int bar) const;
  bool ScrollBarShown(int bar) const;
  // In window coordinates (0, 0 at the window's top left); empty when hidden.
  Rect ScrollBarRect(int bar) const;

  // The client area: the window less its border, its caption bar (and its shown scroll bars).
  void GetClientRect(Rect* rect) const;
  // With WS_CAPTION: the bar's height, the font's height + 6; else 0.
  int CaptionHeight() const;
  // In screen coordinates.
  void GetWindowRect(Rect* rect) const;
  // In the parent's client coordinates (a window without a parent: the screen's).
  Rect GetRectInParent() const;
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
  // A DC on the screen's buffer outside a paint: origin at the client origin, clipped to the
  // visible client area; what it draws is presented at the next pump. Null without a screen.
  std::unique_ptr<gfx::Dc> GetDC();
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
  // A left press on the window's frame or caption, outside its scroll bars; window coordinates.
  virtual void OnNcLButtonDown(unsigned /*flags*/, Point /*windowPoint*/) {}
  // delta: +-120 a notch, positive away from the user; point in screen coordinates. Passed to
  // the parent unless handled.
  virtual bool OnMouseWheel(unsigned flags, int delta, Point screenPoint);
  // Passed to the parent unless handled.
  virtual void OnContextMenu(Window* window, Point screenPoint);
  virtual void OnKeyDown(unsigned /*vk*/, unsigned /*repeat*/, unsigned /*flags*/) {}
  virtual void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags);
  virtual void OnChar(unsigned /*ch*/, unsigned /*repeat*/, unsigned /*flags*/) {}
  // The top modal window sees every key before the focus does; true keeps it from the focus.
  virtual bool PreTranslateKey(unsigned /*vk*/, bool /*down*/) { return false; }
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
  // The tool under a client point and its id, or -1 for none.
  virtual int OnToolHitTest(Point /*point*/, ToolInfo* /*tool*/) const { return -1; }
  // TTN_NEEDTEXT; false leaves the tip empty.
  virtual bool OnToolTipNeedText(ToolTipNeedText& /*request*/) { return false; }
  // An owner-drawn control of this window asks to be drawn.
  virtual void OnDrawItem(int /*id*/, DrawItemInfo& /*item*/) {}
  // A control's notice to its parent comes to the control first; true keeps it from the parent.
  virtual bool OnReflectedCommand(int /*code*/) { return false; }
  virtual bool OnReflectedScroll(int /*code*/, int /*position*/) { return false; }

 protected:
  // The bar's colour and nothing else: a control's frame.
  virtual void DrawFrame(gfx::Dc& dc, const Rect& windowRect);
  // After the text changed: repaints.
  virtual void OnSetText() { InvalidateRect(nullptr); }
  // After a new font came, before the repaint.
  virtual void OnSetFont() {}
  // WM_COMMAND with the code to the parent, reflected first.
  void NotifyParent(int code);
  // WM_VSCROLL (or WM_HSCROLL) from this control to the parent, reflected first.
  void ScrollParent(bool vertical, int code, int position);

 private:
  friend class Screen;
  friend class BarTracking;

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
  void DrawNonClient(gfx::Dc& dc, const Rect& windowRect);
  void DrawScrollBar(gfx::Dc& dc, int bar, Point windowOrigin);
  // The whole window repaints, frame included (a bar came or went).
  void InvalidateWholeWindow();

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
  std::string m_text;
  std::shared_ptr<gfx::Font> m_font;
  ScrollInfo m_bars[2];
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

// The font of controls and popups that were given none.
const std::shared_ptr<gfx::Font>& DefaultGuiFont();

}  // namespace platform::ui
