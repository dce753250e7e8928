/*
 * Implements the window tree and its geometry, and passes everything shared between windows to the
 * Screen: capture, focus, timers, invalidation and delivery of messages. Link puts a window into
 * its parent's list and on a screen; DestroyWindow marks it and its children dying and queues the
 * rest, and Unlink takes it out. Rectangles are kept relative to the parent's client area, summed
 * up the parent chain for the screen's buffer, and shifted by the screen's origin for screen
 * coordinates. A handler may destroy its window, so code that goes on after Deliver asks IsWindow
 * again.
 */
#include "platform/ui/window.h"

#include <algorithm>

#include "platform/gfx/colour.h"
#include "platform/ui/screen.h"

namespace platform::ui {

// The clip is in buffer coordinates, while the viewport origin lets handlers draw with 0, 0 at the
// top left of their client area.
PaintDc::PaintDc(std::shared_ptr<gfx::Bitmap> buffer, Point clientOrigin, const gfx::Region& clip) {
  SelectObject(std::move(buffer));
  SetBaseRegion(clip);
  SetViewportOrg(clientOrigin.x, clientOrigin.y);
}

Window::Window() = default;

Window::~Window() {
  if (m_screen == nullptr) return;
  // The object goes now: whatever waited for it is forgotten.
  m_screen->Forget(*this);
  // Works on a copy of the list, since each child's Unlink erases it from m_children. The children
  // are unlinked, not deleted.
  for (Window* child : std::vector<Window*>(m_children)) child->Unlink();
  Unlink();
}

// False from DestroyWindow on, though the object still exists. The pointer is read, so it must be
// null or point to a live object.
bool IsWindow(const Window* window) { return window != nullptr && window->m_screen != nullptr && !window->m_dying; }

void Window::Link(Screen& screen, Window* parent, const WindowClass& windowClass, std::uint32_t style,
                  const Rect& rect, int id) {
  m_screen = &screen;
  m_parent = parent;
  m_class = windowClass;
  m_style = style;
  m_rect = rect.Normalized();
  m_id = id;
  // These resets let an object that was unlinked be created again without the state of its earlier
  // life.
  m_dying = false;
  m_update = gfx::Region();
  m_erase = false;
  // The order of the list is the stacking order with the topmost last, so a new window starts
  // above its siblings.
  if (parent != nullptr) parent->m_children.push_back(this);
  screen.Adopt(*this);
}

bool Window::Create(const WindowClass& windowClass, std::uint32_t style, const Rect& rect, Window& parent, int id) {
  // Refuses an object that is still on a screen, and a parent that is dying or not on one.
  if (m_screen != nullptr || !IsWindow(&parent)) return false;
  Link(*parent.m_screen, &parent, windowClass, style | WS_CHILD, rect, id);
  return true;
}

// Removes the whole subtree, each window dropping its parent and screen, so IsWindow is false for
// all of them afterwards.
void Window::Unlink() {
  if (m_parent != nullptr) std::erase(m_parent->m_children, this);
  for (Window* child : std::vector<Window*>(m_children)) child->Unlink();
  m_parent = nullptr;
  m_screen = nullptr;
}

void Window::DestroyWindow() {
  // A second call stops here, because MarkDying has already made IsWindow false; the window is
  // queued once.
  if (!IsWindow(this)) return;
  m_screen->Forget(*this);
  MarkDying();
  m_screen->QueueDestroy(*this);
}

// Marks the children too, so that none of them takes part in input or painting guarded by IsWindow
// while the destruction is pending.
void Window::MarkDying() {
  m_dying = true;
  for (Window* child : m_children) child->MarkDying();
}

// A handler running in any descendant counts as well, since the subtree goes together.
bool Window::InHandler() const {
  return m_handlerDepth > 0 || std::any_of(m_children.begin(), m_children.end(), [](const Window* child) { return child->InHandler(); });
}

// One hidden or dying ancestor is enough to make the window invisible.
bool Window::IsWindowVisible() const {
  for (const Window* w = this; w != nullptr; w = w->m_parent) {
    if ((w->m_style & WS_VISIBLE) == 0 || w->m_dying) return false;
  }
  return m_screen != nullptr;
}

void Window::ShowWindow(bool show) {
  if (!IsWindow(this) || show == ((m_style & WS_VISIBLE) != 0)) return;
  // Taken while the style still says visible: after the change, the area the parent has to repaint
  // could no longer be asked for.
  const gfx::Region before = m_screen->VisibleWindow(*this);
  m_style = show ? m_style | WS_VISIBLE : m_style & ~WS_VISIBLE;
  if (show) {
    m_screen->InvalidateArea(*this, gfx::Region(BufferWindowRect()));
  } else if (m_parent != nullptr) {
    m_screen->InvalidateArea(*m_parent, before);
  }
}

// Searches direct children in stacking order; of two with the same id, the lower one is found.
Window* Window::GetDlgItem(int id) const {
  const auto found = std::find_if(m_children.begin(), m_children.end(), [id](const Window* c) { return c->m_id == id; });
  return found != m_children.end() ? *found : nullptr;
}

int Window::BorderWidth() const { return (m_style & WS_BORDER) != 0 ? 1 : 0; }

// The whole mask is compared because WS_CAPTION, as in Win32, includes the bit of WS_BORDER; a
// test for any bit would give a merely bordered window a caption.
int Window::CaptionHeight() const { return (m_style & WS_CAPTION) == WS_CAPTION ? GetFont()->Height() + 6 : 0; }

// Adds up the offsets through the parents. A parent at 100, 50 with a border and no caption has
// its client at 101, 51, so a plain child at 10, 20 has its own at 111, 71.
Point Window::ClientOrigin() const {
  const Point base = m_parent != nullptr ? m_parent->ClientOrigin() : Point{};
  const int border = BorderWidth();
  return {base.x + m_rect.left + border, base.y + m_rect.top + border + CaptionHeight()};
}

Rect Window::BufferWindowRect() const {
  const Point base = m_parent != nullptr ? m_parent->ClientOrigin() : Point{};
  return m_rect.Offset(base.x, base.y);
}

Rect Window::BufferClientRect() const {
  Rect client;
  GetClientRect(&client);
  const Point origin = ClientOrigin();
  return client.Offset(origin.x, origin.y);
}

// What borders, caption and shown scroll bars leave, starting at 0, 0. A bordered window of 200 by
// 100 with neither caption nor bars has 198 by 98; one too small for its frame gets 0 rather than
// a negative size.
void Window::GetClientRect(Rect* rect) const {
  const int border = BorderWidth();
  const int vertical = ScrollBarShown(SB_VERT) ? kScrollBarSize : 0;
  const int horizontal = ScrollBarShown(SB_HORZ) ? kScrollBarSize : 0;
  const auto width = static_cast<std::int32_t>(std::max<std::int64_t>(0, m_rect.Width() - 2 * border - vertical));
  const auto height = static_cast<std::int32_t>(
      std::max<std::int64_t>(0, m_rect.Height() - 2 * border - CaptionHeight() - horizontal));
  *rect = {0, 0, width, height};
}

void Window::InvalidateWholeWindow() {
  if (IsWindow(this)) m_screen->InvalidateArea(*this, gfx::Region(BufferWindowRect()));
}

void Window::EnableWindow(bool enable) {
  if (enable == IsWindowEnabled()) return;
  m_style = enable ? m_style & ~WS_DISABLED : m_style | WS_DISABLED;
  // A disabled window's press ends: it loses the capture.
  if (!enable && IsWindow(this) && m_screen->Capture() == this) m_screen->SetCapture(nullptr);
  InvalidateRect(nullptr);
}

void Window::SetWindowText(std::string_view text) {
  m_text.assign(text);
  OnSetText();
}

// Copies at most size - 1 characters and ends them with a null that is not counted: "static" into
// a buffer of 5 gives "stat" and answers 4. With a size of 0 or less the buffer is not touched,
// not even for the null.
int Window::GetWindowText(char* buffer, int size) const {
  if (size <= 0) return 0;
  const auto count = static_cast<int>(std::min<std::size_t>(m_text.size(), static_cast<std::size_t>(size - 1)));
  std::copy_n(m_text.data(), count, buffer);
  buffer[count] = '\0';
  return count;
}

void Window::SetFont(std::shared_ptr<gfx::Font> font, bool redraw) {
  m_font = std::move(font);
  OnSetFont();
  if (redraw) InvalidateRect(nullptr);
}

// A null m_font means the default, so SetFont with null goes back to it.
std::shared_ptr<gfx::Font> Window::GetFont() const { return m_font != nullptr ? m_font : DefaultGuiFont(); }

const std::shared_ptr<gfx::Font>& DefaultGuiFont() {
  static const std::shared_ptr<gfx::Font> font = gfx::Font::CreateFontIndirect({-11, 400, false, false, 0, "MS Sans Serif"});
  return font;
}

// The control is offered its own notification first, and the parent hears of it when
// OnReflectedCommand answers false. IsWindow is asked again because that handler may have
// destroyed the control.
void Window::NotifyParent(int code) {
  if (!IsWindow(this)) return;
  bool reflected = false;
  m_screen->Deliver(this, [&](Window& w) { reflected = w.OnReflectedCommand(code); });
  if (!reflected && IsWindow(this) && m_parent != nullptr) m_parent->SendCommand(m_id, code, this);
}

// Works as NotifyParent does, with the control first; the direction matters just for choosing the
// parent's handler.
void Window::ScrollParent(bool vertical, int code, int position) {
  if (!IsWindow(this)) return;
  bool reflected = false;
  m_screen->Deliver(this, [&](Window& w) { reflected = w.OnReflectedScroll(code, position); });
  if (reflected || !IsWindow(this) || m_parent == nullptr) return;
  m_screen->Deliver(m_parent, [&](Window& w) {
    vertical ? w.OnVScroll(code, position, this) : w.OnHScroll(code, position, this);
  });
}

void Window::DrawNonClient(gfx::Dc& dc, const Rect& windowRect) {
  DrawFrame(dc, windowRect);
  const Point origin{windowRect.left, windowRect.top};
  DrawScrollBar(dc, SB_VERT, origin);
  DrawScrollBar(dc, SB_HORZ, origin);
  // With both bars shown, neither covers the square where they meet, so it is filled here.
  if (ScrollBarShown(SB_VERT) && ScrollBarShown(SB_HORZ)) {
    const Rect v = ScrollBarRect(SB_VERT);
    const Rect corner{v.left, v.bottom, v.right, v.bottom + kScrollBarSize};
    dc.FillSolidRect(corner.Offset(origin.x, origin.y), gfx::GetSysColor(gfx::kColourButtonFace));
  }
}

void Window::GetWindowRect(Rect* rect) const {
  *rect = BufferWindowRect();
  if (m_screen != nullptr) *rect = rect->Offset(m_screen->Origin().x, m_screen->Origin().y);
}

Rect Window::GetRectInParent() const {
  Rect rect;
  GetWindowRect(&rect);
  if (m_parent != nullptr) m_parent->ScreenToClient(&rect);
  return rect;
}

// The one conversion between client and screen coordinates, with sign 1 towards the screen and -1
// back. With the client origin at 111, 71 and the screen's at 5, 5, client point 0, 0 becomes 116,
// 76.
Point Window::ScreenShift(Point point, int sign) const {
  const Point origin = ClientOrigin();
  const Point screen = m_screen != nullptr ? m_screen->Origin() : Point{};
  return {point.x + sign * (origin.x + screen.x), point.y + sign * (origin.y + screen.y)};
}

void Window::ClientToScreen(Point* point) const { *point = ScreenShift(*point, 1); }

void Window::ScreenToClient(Point* point) const { *point = ScreenShift(*point, -1); }

// Shifts the top left corner and moves the rectangle there, so its size is kept.
void Window::ClientToScreen(Rect* rect) const {
  const Point corner = ScreenShift({rect->left, rect->top}, 1);
  *rect = rect->MovedTo(corner.x, corner.y);
}

void Window::ScreenToClient(Rect* rect) const {
  const Point corner = ScreenShift({rect->left, rect->top}, -1);
  *rect = rect->MovedTo(corner.x, corner.y);
}

// Grows a client rectangle to the window around it: with a border and no caption, 0, 0, 50, 20
// becomes -1, -1, 51, 21. Scroll bars are not allowed for.
void Window::CalcWindowRect(Rect* rect) const {
  const int border = BorderWidth();
  *rect = {rect->left - border, rect->top - border - CaptionHeight(), rect->right + border, rect->bottom + border};
}

// Goes by way of screen coordinates; a null window on either side stands for the screen itself.
void MapWindowPoints(const Window* from, const Window* to, Point* points, int count) {
  for (int i = 0; i < count; ++i) {
    if (from != nullptr) from->ClientToScreen(&points[i]);
    if (to != nullptr) to->ScreenToClient(&points[i]);
  }
}

void Window::Reposition(const Rect& rect, bool redraw, bool toTop) {
  if (!IsWindow(this)) return;
  // Must be read before m_rect or the order changes, since the repaint below is the difference
  // between the old and new visible areas.
  const gfx::Region before = m_screen->VisibleWindow(*this);
  m_rect = rect.Normalized();
  if (toTop && m_parent != nullptr) {
    std::erase(m_parent->m_children, this);
    m_parent->m_children.push_back(this);
    // Moving to the end of the list may have put this window above a modal one.
    m_screen->KeepModalsOnTop();
  }
  if (!redraw) return;
  const gfx::Region after = m_screen->VisibleWindow(*this);
  // The parent repaints what the window covered before and no longer does.
  if (m_parent != nullptr) m_screen->InvalidateArea(*m_parent, before.Subtract(after));
  // A move repaints the whole window; raising it repaints what was hidden.
  m_screen->InvalidateArea(*this, toTop ? after.Subtract(before) : after);
}

void Window::MoveWindow(const Rect& rect, bool redraw) { Reposition(rect, redraw, false); }

void Window::BringWindowToTop() { Reposition(m_rect, true, true); }

void Window::SetWindowPosNoRedraw(std::int32_t x, std::int32_t y) { Reposition(m_rect.MovedTo(x, y), false, false); }

std::unique_ptr<gfx::Dc> Window::GetDC() {
  if (m_screen == nullptr || !IsWindow(this)) return nullptr;
  const gfx::Region visible = m_screen->VisibleClient(*this, false);
  // The area is marked changed up front, because the caller draws through the returned context at
  // a time of its own choosing.
  m_screen->MarkChanged(visible);
  return std::make_unique<PaintDc>(m_screen->Buffer(), ClientOrigin(), visible);
}

void Window::InvalidateRect(const Rect* rect, bool erase) {
  if (!IsWindow(this)) return;
  Rect client;
  GetClientRect(&client);
  // A null rectangle means the whole client area; any other is put in order and cut to it.
  m_screen->Invalidate(*this, gfx::Region(rect != nullptr ? rect->Normalized().Intersect(client) : client), erase);
}

void Window::UpdateWindow() {
  if (IsWindow(this)) m_screen->PaintWindow(*this);
}

void Window::ScrollWindow(std::int32_t dx, std::int32_t dy) {
  if (IsWindow(this)) m_screen->Scroll(*this, dx, dy);
}

void Window::SetCapture() {
  if (IsWindow(this)) m_screen->SetCapture(this);
}

void Window::SetFocus() {
  if (IsWindow(this)) m_screen->SetFocus(this);
}

void Window::SetTimer(unsigned id, unsigned milliseconds) {
  if (IsWindow(this)) m_screen->SetTimer(*this, id, milliseconds);
}

void Window::KillTimer(unsigned id) {
  if (IsWindow(this)) m_screen->KillTimer(*this, id);
}

void Window::SendCommand(int id, int code, Window* from) {
  if (IsWindow(this)) m_screen->Deliver(this, [&](Window& w) { w.OnCommand(id, code, from); });
}

void Window::SendNotify(int id, int code, Window* from) {
  if (IsWindow(this)) m_screen->Deliver(this, [&](Window& w) { w.OnNotify(id, code, from); });
}

void Window::PostCommand(int id, int code) {
  if (IsWindow(this)) m_screen->PostCommand(*this, id, code);
}

bool Window::OnEraseBkgnd(gfx::Dc& dc) {
  // Without a background brush nothing is drawn, and false tells the caller so.
  if (m_class.background == nullptr) return false;
  Rect client;
  GetClientRect(&client);
  dc.FillRect(client, *m_class.background);
  return true;
}

void Window::OnPaint(PaintDc& /*dc*/) {}

void Window::OnRButtonUp(unsigned /*flags*/, Point point) {
  ClientToScreen(&point);
  m_screen->Deliver(this, [&](Window& w) { w.OnContextMenu(this, point); });
}

bool Window::OnMouseWheel(unsigned /*flags*/, int /*delta*/, Point /*screenPoint*/) { return false; }

// Climbs the parents until an override handles it, keeping the window first asked and the screen
// point unchanged.
void Window::OnContextMenu(Window* window, Point screenPoint) {
  if (m_parent != nullptr) m_screen->Deliver(m_parent, [&](Window& w) { w.OnContextMenu(window, screenPoint); });
}

void Window::OnKeyUp(unsigned vk, unsigned /*repeat*/, unsigned /*flags*/) {
  // The menu key asks for the context menu, from the keyboard.
  if (vk == VK_APPS) m_screen->Deliver(this, [&](Window& w) { w.OnContextMenu(this, Point{-1, -1}); });
}

void Window::DrawFrame(gfx::Dc& dc, const Rect& windowRect) {
  if (BorderWidth() == 0) return;
  const std::uint32_t colour = gfx::GetSysColor(gfx::kColourButtonShadow);
  dc.FillSolidRect(windowRect.left, windowRect.top, static_cast<std::int32_t>(windowRect.Width()), 1, colour);
  // Right and bottom lie just outside the rectangle, so the far edges are drawn one pixel in.
  dc.FillSolidRect(windowRect.left, windowRect.bottom - 1, static_cast<std::int32_t>(windowRect.Width()), 1, colour);
  dc.FillSolidRect(windowRect.left, windowRect.top, 1, static_cast<std::int32_t>(windowRect.Height()), colour);
  dc.FillSolidRect(windowRect.right - 1, windowRect.top, 1, static_cast<std::int32_t>(windowRect.Height()), colour);
}

Window* GetCapture() { return CurrentScreen() != nullptr ? CurrentScreen()->Capture() : nullptr; }

void ReleaseCapture() {
  if (CurrentScreen() != nullptr) CurrentScreen()->SetCapture(nullptr);
}

Window* GetFocus() { return CurrentScreen() != nullptr ? CurrentScreen()->Focus() : nullptr; }

short GetKeyState(unsigned vk) {
  // The high bit says the key is down, as in Win32, which makes the result negative; the low
  // toggle bit is not reported.
  return CurrentScreen() != nullptr && CurrentScreen()->KeyIsDown(vk) ? static_cast<short>(0x8000) : 0;
}

bool GetCursorPos(Point* point) {
  if (CurrentScreen() == nullptr) return false;
  *point = CurrentScreen()->CursorPos();
  return true;
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return kScrollBarSize;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    default:
      // An index not listed answers 0.
      return 0;
  }
}

}  // namespace platform::ui
