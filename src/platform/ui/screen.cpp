/*
 * Runs a tree of virtual windows over one pixel buffer: input and timers go in, handlers run, and
 * changed pixels go out to the backend. Pump drives it in a fixed order, from the backend's poll
 * through posted commands, modal ends, timers and popups to paint and present. Input is offered to
 * the popups first, then steered by bar tracking, the capture and the modal stack. Enter and Leave
 * count the handlers in progress; destroys and releases asked for meanwhile wait for the outermost
 * to return. Invalidating only gathers regions, which painting clears while it adds to the changed
 * area.
 */
#include "platform/ui/screen.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>
#include <utility>

#include "platform/ui/message_box.h"
#include "platform/ui/native_child.h"

namespace platform::ui {

namespace {

Screen* g_current = nullptr;

// The signed difference stays right when the 32-bit clock wraps: with due 5 and now 0xFFFFFFFB it
// is -10, so not yet due. This holds for spans below 2^31 ms, about 24.8 days.
bool Due(std::uint32_t now, std::uint32_t due) { return static_cast<std::int32_t>(now - due) >= 0; }

}  // namespace

Screen* CurrentScreen() { return g_current; }

// The cut to 32 bits wraps after about 49.7 days, so two times may only be compared by their
// difference, as Due does.
std::uint32_t BootMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

std::unique_ptr<Screen> Screen::Create(int width, int height, Point origin, std::unique_ptr<Backend> backend,
                                       Clock clock, const WindowClass& rootClass) {
  width = std::clamp(width, 1, kMaxScreenSide);
  height = std::clamp(height, 1, kMaxScreenSide);
  std::shared_ptr<gfx::Bitmap> buffer;
  try {
    buffer = gfx::Bitmap::Create(width, -height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  if (buffer == nullptr) return nullptr;
  std::unique_ptr<Screen> screen(new Screen(std::move(buffer), origin, std::move(backend), std::move(clock)));
  screen->m_root.Link(*screen, nullptr, rootClass, WS_VISIBLE, Rect{0, 0, width, height}, 0);
  screen->m_root.InvalidateRect(nullptr, true);
  return screen;
}

Screen::Screen(std::shared_ptr<gfx::Bitmap> buffer, Point origin, std::unique_ptr<Backend> backend, Clock clock)
    : m_buffer(std::move(buffer)), m_origin(origin), m_backend(std::move(backend)), m_clock(std::move(clock)) {
  if (!m_clock) m_clock = BootMilliseconds;
}

// Kept windows go first, while the tree and the backend still work; the windows left in the tree
// are unlinked next, the root last.
Screen::~Screen() {
  // Taken out first: a kept window's destructor may keep another.
  while (!m_kept.empty()) std::exchange(m_kept, {}).clear();
  for (Window* child : std::vector<Window*>(m_root.m_children)) child->Unlink();
  m_root.Unlink();
  // Runs what is still queued, since no later Leave will.
  RunAfterHandlers();
  // Last: a native child deleted above still closes its foreign content through the backend.
  for (NativeChildWindow* child : std::exchange(m_natives, {})) child->ScreenGone();
  if (g_current == this) g_current = nullptr;
}

Window& Screen::Keep(std::unique_ptr<Window> window) {
  m_kept.push_back(std::move(window));
  return *m_kept.back();
}

// Put off until no handler runs, so a window may release itself from its own handler. The action
// compares addresses only, so a second release of the same window finds nothing and does nothing.
void Screen::Release(Window& window) {
  AfterHandlers([this, &window] {
    // Out of the list before the destructor runs, which may keep or release others.
    const auto it = std::find_if(m_kept.begin(), m_kept.end(), [&](const auto& kept) { return kept.get() == &window; });
    if (it == m_kept.end()) return;
    const std::unique_ptr<Window> released = std::move(*it);
    m_kept.erase(it);
  });
}

// A new child of the root could lie above the modal windows, so their place at the top is restored
// at once.
void Screen::Adopt(Window& window) {
  if (window.m_parent == &m_root) KeepModalsOnTop();
  // A window made over the area of its parent shows at the next paint.
  InvalidateArea(window, gfx::Region(window.BufferWindowRect()));
}

void Screen::RemoveNativeChild(NativeChildWindow& child) { std::erase(m_natives, &child); }

// Clears the screen's input, timer, queue, modal and popup references to a window and then to its
// whole subtree. The focus is dropped without OnKillFocus, while the capture goes through
// SetCapture.
void Screen::Forget(Window& window) {
  if (m_capture == &window) SetCapture(nullptr);
  if (m_focus == &window) m_focus = nullptr;
  // Only the pointer is cleared; the taken mark stays, so the key's release still ends in
  // KeyEvent's taker branch and does not go to whatever window has the focus by then.
  for (KeyTaker& taker : m_keyTakers) {
    if (taker.window == &window) taker.window = nullptr;
  }
  std::erase_if(m_timers, [&](const Timer& t) { return t.window == &window; });
  std::erase_if(m_posted, [&](const Posted& p) { return p.window == &window; });
  std::erase(m_pendingDestroys, &window);
  if (m_barTracking.Target() == &window) m_barTracking.Cancel();
  std::erase_if(m_modals, [&](const Modal& m) { return m.window == &window; });
  for (Modal& m : m_modals) {
    if (m.focusBefore == &window) m.focusBefore = nullptr;
  }
  if (m_pointerWindow == &window) m_pointerWindow = nullptr;
  for (const auto& popup : m_popups) popup->OnWindowGone(window);
  for (Window* child : window.m_children) Forget(*child);
}

// With handlers on the stack the window may still be in use, so it only joins the queue that the
// outermost Leave, or the end of PaintAll, works off.
void Screen::QueueDestroy(Window& window) {
  if (m_depth > 0) {
    m_pendingDestroys.push_back(&window);
  } else {
    FinishDestroy(window);
  }
}

// Children go first, so a window's OnDestroy runs after those of its children. The loop walks a
// copy because each step unlinks a child.
void Screen::FinishDestroy(Window& window) {
  for (Window* child : std::vector<Window*>(window.m_children)) {
    child->m_dying = true;
    FinishDestroy(*child);
  }
  // Area and parent are read before OnDestroy and Unlink, after which the window may have no place
  // in the tree to work them out from.
  const Rect area = window.BufferWindowRect();
  Window* parent = window.m_parent;
  window.OnDestroy();
  window.Unlink();
  if (parent != nullptr) InvalidateArea(*parent, gfx::Region(area));
}

void Screen::FinishDestroys() {
  // Entries are taken one by one from the live list, as an OnDestroy may queue or forget others.
  // The screen test passes over a window that left this screen after it was queued.
  while (!m_pendingDestroys.empty()) {
    Window* window = m_pendingDestroys.back();
    m_pendingDestroys.pop_back();
    if (window->m_screen == this) FinishDestroy(*window);
  }
}

void Screen::AfterHandlers(std::function<void()> action) {
  if (m_depth > 0) {
    m_afterHandlers.push_back(std::move(action));
  } else {
    action();
  }
}

void Screen::RunAfterHandlers() {
  // An action may deliver to a window and so come back here: each takes what is queued then.
  while (!m_afterHandlers.empty()) {
    for (const std::function<void()>& action : std::exchange(m_afterHandlers, {})) action();
  }
}

void Screen::Enter(Window& window) {
  ++m_depth;
  ++window.m_handlerDepth;
  g_current = this;
}

void Screen::Leave(Window& window) {
  --window.m_handlerDepth;
  if (--m_depth != 0) return;
  // Destroys come before the queued actions: a window both destroyed and released by one handler
  // gets its OnDestroy before Release deletes the object.
  FinishDestroys();
  RunAfterHandlers();
}

// ---- Areas

gfx::Region Screen::VisibleWindow(const Window& window) const {
  if (!window.IsWindowVisible() || window.m_screen != this) return {};
  gfx::Region area(window.BufferWindowRect().Intersect(Rect{0, 0, m_buffer->Width(), m_buffer->Height()}));
  // Walks up to the root, at each level cutting to the parent's client area and taking out the
  // visible siblings later in the list, which lie above. A window at x 0 to 100 with a later
  // sibling from x 60 on keeps 0 to 60. Popups are not taken out here; NativeChildWindow::Place
  // does that itself.
  for (const Window* w = &window; w->m_parent != nullptr && !area.IsEmpty(); w = w->m_parent) {
    area = area.Intersect(gfx::Region(w->m_parent->BufferClientRect()));
    const auto& siblings = w->m_parent->m_children;
    for (auto it = std::find(siblings.begin(), siblings.end(), w) + 1; it < siblings.end(); ++it) {
      if (IsWindow(*it) && ((*it)->m_style & WS_VISIBLE) != 0) area = area.Subtract(gfx::Region((*it)->BufferWindowRect()));
    }
  }
  return area;
}

// Painting asks without the children, so a parent does not draw over them; Scroll asks with them,
// because their pixels move along.
gfx::Region Screen::VisibleClient(const Window& window, bool withChildren) const {
  gfx::Region area = VisibleWindow(window).Intersect(gfx::Region(window.BufferClientRect()));
  if (withChildren) return area;
  for (const Window* child : window.m_children) {
    if (IsWindow(child) && (child->m_style & WS_VISIBLE) != 0) area = area.Subtract(gfx::Region(child->BufferWindowRect()));
  }
  return area;
}

// The area is in client coordinates. The erase flag sticks: once one call asks for it, later calls
// without it do not take it back before the next paint.
void Screen::Invalidate(Window& window, const gfx::Region& clientArea, bool erase) {
  if (clientArea.IsEmpty()) return;
  window.m_update = window.m_update.Union(clientArea);
  window.m_erase = window.m_erase || erase;
}

// The area is in buffer coordinates and is handed down unchanged, each window taking the part that
// falls in its own client area. Covered parts may be marked too, as PaintWindow cuts the region to
// what is visible.
void Screen::InvalidateArea(Window& top, const gfx::Region& area) {
  if (area.IsEmpty() || !IsWindow(&top)) return;
  const Point origin = top.ClientOrigin();
  const gfx::Region client = area.Intersect(gfx::Region(top.BufferClientRect()));
  Invalidate(top, client.Offset(-origin.x, -origin.y), true);
  // Whatever of the area lies in the window but outside its client touches the frame, which is
  // then redrawn as a whole.
  if (!area.Intersect(gfx::Region(top.BufferWindowRect())).Subtract(client).IsEmpty()) top.m_frameDirty = true;
  for (Window* child : top.m_children) InvalidateArea(*child, area);
}

// ---- Paint

void Screen::PaintWindow(Window& window) {
  // A paint never runs inside another one.
  if (m_painting || !IsWindow(&window)) return;
  m_painting = true;
  const Point origin = window.ClientOrigin();
  if (window.m_frameDirty) {
    window.m_frameDirty = false;
    const gfx::Region frame = VisibleWindow(window).Subtract(gfx::Region(window.BufferClientRect()));
    if (!frame.IsEmpty()) {
      PaintDc dc(m_buffer, Point{}, frame);
      window.DrawNonClient(dc, window.BufferWindowRect());
      m_changed = m_changed.Union(frame);
    }
  }
  const gfx::Region clip = window.m_update.Offset(origin.x, origin.y).Intersect(VisibleClient(window, false));
  const bool erase = window.m_erase;
  // Cleared before the handlers run, so what a handler invalidates during the paint stays marked
  // for the next one.
  window.m_update = gfx::Region();
  window.m_erase = false;
  if (!clip.IsEmpty()) {
    PaintDc dc(m_buffer, origin, clip);
    if (erase) Deliver(&window, [&](Window& w) { w.OnEraseBkgnd(dc); });
    // OnEraseBkgnd may have left a clip of its own selected; OnPaint starts without it.
    dc.SelectClipRgn(nullptr);
    Deliver(&window, [&](Window& w) { w.OnPaint(dc); });
    m_changed = m_changed.Union(clip);
  }
  m_painting = false;
}

void Screen::PaintTree(Window& window) {
  // A hidden window ends the walk for its whole subtree, whose update regions stay as they are
  // until it shows.
  if (!IsWindow(&window) || (window.m_style & WS_VISIBLE) == 0) return;
  if (!window.m_update.IsEmpty() || window.m_frameDirty) PaintWindow(window);
  for (Window* child : std::vector<Window*>(window.m_children)) {
    if (child->m_parent == &window) PaintTree(*child);
  }
}

void Screen::PaintAll() {
  g_current = this;
  // The raised depth makes destroys asked for by paint handlers wait until the walk over the tree
  // is finished.
  ++m_depth;
  PaintTree(m_root);
  if (--m_depth == 0) FinishDestroys();
}

void Screen::Scroll(Window& window, std::int32_t dx, std::int32_t dy) {
  const gfx::Region visible = VisibleClient(window, true);
  // The destination pixels whose source was visible as well. With visible rows 0 to 100 and dy -17
  // these are rows 0 to 83; rows 83 to 100 have no source and are invalidated at the end.
  const gfx::Region kept = visible.Offset(dx, dy).Intersect(visible);
  // The sources overlap the destinations: copy them out first.
  const Rect box = visible.BoundingBox();
  std::vector<std::uint32_t> copy;
  const auto width = static_cast<std::size_t>(box.Width());
  copy.resize(width * static_cast<std::size_t>(box.Height()));
  for (std::int32_t y = box.top; y < box.bottom; ++y) {
    std::memcpy(&copy[static_cast<std::size_t>(y - box.top) * width], m_buffer->Row(y) + box.left,
                width * sizeof(std::uint32_t));
  }
  for (const Rect& r : kept.Rects()) {
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
      // Looks up the source row inside the copy: with dy -17 and the box at the top, row 0 is
      // filled from row 17.
      const std::size_t row = static_cast<std::size_t>(y - dy - box.top) * width;
      std::memcpy(m_buffer->Row(y) + r.left, &copy[row + static_cast<std::size_t>(r.left - dx - box.left)],
                  static_cast<std::size_t>(r.Width()) * sizeof(std::uint32_t));
    }
  }
  m_changed = m_changed.Union(kept);
  // What was copied from under a popup is no part of the window.
  for (const auto& popup : m_popups) InvalidateArea(window, gfx::Region(popup->Area().Offset(dx, dy)).Intersect(kept));
  // Parts still waiting for a paint moved with the pixels. The children's own update regions are
  // in their client coordinates and need no shift, only their rects do, and these must move before
  // the last call spreads the uncovered strip over them.
  window.m_update = window.m_update.Offset(dx, dy);
  for (Window* child : window.m_children) child->m_rect = child->m_rect.Offset(dx, dy);
  InvalidateArea(window, visible.Subtract(kept));
}

// ---- Input

Window* Screen::WindowAt(Point p) {
  if (!m_root.BufferWindowRect().Contains(p)) return nullptr;
  Window* found = &m_root;
  // Goes down one level per round, trying the last child first because it lies on top. A point on
  // a window's frame or bar stops at that window, since its children show only inside the client
  // area.
  for (bool deeper = true; deeper;) {
    deeper = false;
    if (!found->BufferClientRect().Contains(p)) break;
    const auto& children = found->m_children;
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (IsWindow(*it) && ((*it)->m_style & WS_VISIBLE) != 0 && (*it)->BufferWindowRect().Contains(p)) {
        found = *it;
        deeper = true;
        break;
      }
    }
  }
  return found;
}

Window* Screen::WindowUnderPointer() {
  // The stored answer counts only while Pump ticks the popups. It needs its own flag because null
  // is a valid answer, for a pointer outside the root or a window that Forget cleared meanwhile.
  return m_pointerWindowFound ? m_pointerWindow : WindowAt(ToBuffer(m_cursor));
}

Window* Screen::MouseTarget(Point bufferPoint) { return IsWindow(m_capture) ? m_capture : WindowAt(bufferPoint); }

unsigned Screen::MouseFlags() const {
  return (m_buttons[0] ? MK_LBUTTON : 0) | (m_buttons[1] ? MK_MBUTTON : 0) | (m_buttons[2] ? MK_RBUTTON : 0) |
         (KeyIsDown(VK_SHIFT) ? MK_SHIFT : 0) | (KeyIsDown(VK_CONTROL) ? MK_CONTROL : 0);
}

void Screen::MouseMove(Point screenPoint) {
  m_cursor = screenPoint;
  const Point p = ToBuffer(screenPoint);
  if (OfferToPopups([&](Popup& popup) { return popup.OnMouseMove(p); })) return;
  // While a bar is tracked it takes the moves that popups leave, relative to its window's top
  // left, and no window gets OnMouseMove.
  if (m_barTracking.Active()) {
    const Rect frame = m_barTracking.Target()->BufferWindowRect();
    m_barTracking.Move({p.x - frame.left, p.y - frame.top});
    return;
  }
  Window* target = MouseTarget(p);
  if (!ModalAllows(target)) return;
  // Over a frame or a bar the window hears nothing, unless it holds the capture.
  if (target == nullptr || (target != m_capture && !target->BufferClientRect().Contains(p))) return;
  Point client = screenPoint;
  target->ScreenToClient(&client);
  Deliver(target, [&](Window& w) { w.OnMouseMove(MouseFlags(), client); });
}

void Screen::MouseButtonEvent(MouseButton button, bool down) {
  // Noted before anyone can take the event, so MouseFlags stays right even when a popup swallows
  // the press or the release.
  m_buttons[static_cast<int>(button)] = down;
  const Point at = ToBuffer(m_cursor);
  if (OfferToPopups([&](Popup& popup) { return popup.OnButton(button, down, at); })) return;
  if (m_barTracking.Active()) {
    // Only letting go of the left button ends the tracking; other button events are swallowed
    // until then.
    if (button == MouseButton::left && !down) m_barTracking.Release();
    return;
  }
  Window* target = MouseTarget(at);
  if (target == nullptr || !ModalAllows(target)) return;
  // Outside the client area only a left press counts: it starts a bar's tracking or else becomes
  // OnNcLButtonDown. The window holding the capture skips this and gets client events wherever the
  // pointer is.
  if (target != m_capture && !target->BufferClientRect().Contains(at)) {
    const Rect frame = target->BufferWindowRect();
    const Point inWindow{at.x - frame.left, at.y - frame.top};
    if (button == MouseButton::left && down && !m_barTracking.Start(*target, inWindow, Now())) {
      const unsigned flags = MouseFlags();
      Deliver(target, [&](Window& w) { w.OnNcLButtonDown(flags, inWindow); });
    }
    return;
  }
  Point p = m_cursor;
  target->ScreenToClient(&p);
  const unsigned flags = MouseFlags();
  Deliver(target, [&](Window& w) {
    switch (button) {
      case MouseButton::left:
        down ? w.OnLButtonDown(flags, p) : w.OnLButtonUp(flags, p);
        break;
      case MouseButton::middle:
        down ? w.OnMButtonDown(flags, p) : w.OnMButtonUp(flags, p);
        break;
      case MouseButton::right:
        down ? w.OnRButtonDown(flags, p) : w.OnRButtonUp(flags, p);
        break;
    }
  });
}

void Screen::MouseWheel(int notches) {
  if (OfferToPopups([&](Popup& popup) { return popup.OnWheel(notches); })) return;
  // The wheel follows the pointer alone, whatever holds the capture or the focus. Two notches
  // arrive as a delta of 240, with the position in screen coordinates.
  Window* target = WindowAt(ToBuffer(m_cursor));
  const int delta = notches * WHEEL_DELTA;
  // Passed up the parents, but never out of the top modal window.
  while (IsWindow(target) && ModalAllows(target)) {
    bool handled = false;
    Deliver(target, [&](Window& w) { handled = w.OnMouseWheel(MouseFlags(), delta, m_cursor); });
    if (handled) return;
    target = IsWindow(target) ? target->m_parent : nullptr;
  }
}

// Gives the character a key types under the current Shift and Control, or 0 when it types none.
unsigned Screen::TranslateKey(unsigned vk) const {
  const bool shift = KeyIsDown(VK_SHIFT);
  const bool control = KeyIsDown(VK_CONTROL);
  // Control with a letter gives the control character, so C (0x43) becomes 3, and it wins over
  // Shift. With Control held no other key types anything.
  if (vk >= 'A' && vk <= 'Z') return control ? vk - 'A' + 1 : shift ? vk : vk - 'A' + 'a';
  if (control) return 0;
  // The string is indexed by the digit, so Shift with 1 gives "!" and Shift with 0 gives ")".
  if (vk >= '0' && vk <= '9') return shift ? static_cast<unsigned char>(")!@#$%^&*("[vk - '0']) : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return '0' + (vk - VK_NUMPAD0);
  switch (vk) {
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_SPACE:
    case VK_TAB:
    case VK_RETURN:
    case VK_BACK:
    case VK_ESCAPE:
      return vk;
    default:
      return 0;
  }
}

void Screen::KeyEvent(unsigned vk, bool down, unsigned ch) {
  if (vk == 0 || vk >= kVirtualKeys) return;
  const bool wasDown = m_keysDown[vk];
  const bool repeat = down && wasDown;
  // A first press carries 0, a repeat 0x4000 and a release 0xC000.
  const unsigned flags = down ? (repeat ? kKeyWasDown : 0) : kKeyWasDown | kKeyReleased;
  m_keysDown[vk] = down;
  if (!down) {
    // No window saw the press (it was let go already, or made elsewhere).
    if (!wasDown) return;
    // What a press started (a note, a held button) ends where it started, wherever the focus went.
    if (const KeyTaker taker = std::exchange(m_keyTakers[vk], {}); taker.taken) {
      Deliver(taker.window, [&](Window& w) { w.OnKeyUp(vk, 1, flags); });
      return;
    }
  }
  if (OfferToPopups([&](Popup& popup) { return popup.OnKey(vk, down); })) return;
  if (Window* modal = TopModal(); modal != nullptr) {
    // The top modal window is in its own tree, so this fails only while some modal window is
    // ending; keys the popups left are then dropped.
    if (!ModalAllows(modal)) return;
    bool taken = false;
    Deliver(modal, [&](Window& w) { taken = w.PreTranslateKey(vk, down); });
    if (taken) return;
  }
  Window* target = IsWindow(m_focus) ? m_focus : &m_root;
  if (!ModalAllows(target)) target = TopModal();
  if (down) {
    // Only the first press names the taker, as a repeat may come after the focus moved. It is
    // noted before the delivery, so Forget can clear it if the handler destroys the window.
    if (!repeat) m_keyTakers[vk] = {target, true};
    Deliver(target, [&](Window& w) { w.OnKeyDown(vk, 1, flags); });
    if (ch != 0) Deliver(target, [&](Window& w) { w.OnChar(ch, 1, flags); });
  } else {
    Deliver(target, [&](Window& w) { w.OnKeyUp(vk, 1, flags); });
  }
}

// Plays a release for each key still down, so that KeyEvent ends it at the window that took its
// press.
void Screen::ReleaseKeys() {
  for (unsigned vk = 1; vk < kVirtualKeys; ++vk) {
    if (m_keysDown[vk]) KeyEvent(vk, false, 0);
  }
}

void Screen::SetCapture(Window* window) {
  // Null is let through at any time, to give the capture up; a window outside the top modal tree
  // is ignored.
  if (window != nullptr && !InTopModalTree(window)) return;
  Window* old = std::exchange(m_capture, window);
  if (old != window && IsWindow(old)) Deliver(old, [&](Window& w) { w.OnCaptureChanged(window); });
}

void Screen::SetFocus(Window* window) {
  Window* old = m_focus;
  if (old == window || (window != nullptr && !InTopModalTree(window))) return;
  m_focus = window;
  if (IsWindow(old)) Deliver(old, [&](Window& w) { w.OnKillFocus(window); });
  // The OnKillFocus handler may have moved the focus again. That inner call has then dealt with
  // its own window, and this one must not announce a focus that no longer holds.
  if (IsWindow(window) && m_focus == window) Deliver(window, [&](Window& w) { w.OnSetFocus(old); });
}

// ---- Timers and posted messages

void Screen::SetTimer(Window& window, unsigned id, unsigned milliseconds) {
  // Setting a timer again replaces it, so a window has at most one per id and its wait starts
  // over.
  KillTimer(window, id);
  m_timers.push_back({&window, id, milliseconds, Now() + milliseconds});
}

void Screen::KillTimer(Window& window, unsigned id) {
  std::erase_if(m_timers, [&](const Timer& t) { return t.window == &window && t.id == id; });
}

void Screen::RunTimers() {
  const std::uint32_t now = Now();
  std::vector<Timer> due;
  for (Timer& t : m_timers) {
    if (!Due(now, t.due)) continue;
    // Counted from now and not from the old due time, so a late pump fires once without catching
    // up: interval 50, due at 100 and run at 230 gives one call and the next at 280.
    t.due = now + t.interval;
    due.push_back(t);
  }
  for (const Timer& t : due) {
    // A handler before may have killed it.
    const bool alive = std::any_of(m_timers.begin(), m_timers.end(),
                                   [&](const Timer& o) { return o.window == t.window && o.id == t.id; });
    if (alive) Deliver(t.window, [&](Window& w) { w.OnTimer(t.id); });
  }
}

void Screen::PostCommand(Window& window, int id, int code) { m_posted.push_back({&window, id, code}); }

void Screen::RunPosted() {
  // Taken out as a whole, so a command posted by one of these handlers waits for the next pump and
  // cannot keep this loop going.
  const std::vector<Posted> posted = std::exchange(m_posted, {});
  for (const Posted& p : posted) Deliver(p.window, [&](Window& w) { w.OnCommand(p.id, p.code, nullptr); });
}

// ---- Modal windows

bool Screen::InTopModalTree(const Window* window) const {
  // Without a modal window everything counts as inside; with one, a null window does not.
  const Window* top = TopModal();
  if (top == nullptr) return true;
  for (const Window* w = window; w != nullptr; w = w->m_parent) {
    if (w == top) return true;
  }
  return false;
}

bool Screen::ModalAllows(const Window* window) const {
  if (m_modals.empty()) return true;
  // One ending modal window blocks input to all windows: it stays in the tree until
  // FinishModalEnds, and input in between would reach a window on its way out or one behind it.
  const bool ending = std::any_of(m_modals.begin(), m_modals.end(), [](const Modal& m) { return m.ending; });
  return !ending && InTopModalTree(window);
}

void Screen::KeepModalsOnTop() {
  auto& children = m_root.m_children;
  // Each modal window in turn to the end: bottom first, so the top one ends last.
  for (const Modal& m : m_modals) {
    if (m.window->m_parent != &m_root) continue;
    std::erase(children, m.window);
    children.push_back(m.window);
  }
}

void Screen::OpenModal(Window& window) {
  if (!IsWindow(&window) || window.m_screen != this || window.m_parent != &m_root) return;
  if (std::any_of(m_modals.begin(), m_modals.end(), [&](const Modal& m) { return m.window == &window; })) return;
  m_modals.push_back({&window, m_focus, false, false, {}});
  KeepModalsOnTop();
  InvalidateArea(window, gfx::Region(window.BufferWindowRect()));
  // The new entry is already on the stack, so these tests use its tree: a capture, a tracked bar
  // or a focus outside it is taken away. A null focus stays null.
  if (m_capture != nullptr && !InTopModalTree(m_capture)) SetCapture(nullptr);
  if (m_barTracking.Active() && !InTopModalTree(m_barTracking.Target())) m_barTracking.Cancel();
  if (m_focus != nullptr && !InTopModalTree(m_focus)) SetFocus(&window);
}

// Only marks the window; the next FinishModalEnds destroys it, so its own handlers may call this.
// A second call before then changes nothing, and its `then` is dropped.
void Screen::EndModal(Window& window, std::function<void()> then) {
  for (Modal& m : m_modals) {
    if (m.window != &window || m.ending) continue;
    m.ending = true;
    m.then = std::move(then);
    return;
  }
}

void Screen::FinishModalEnds() {
  // Fixes which ends belong to this round: a window ended by a `then` below waits for the next
  // pump.
  for (Modal& m : m_modals) m.due = m.ending;
  // One at a time: a `then` may end, open or delete other modal windows.
  for (;;) {
    const auto it = std::find_if(m_modals.begin(), m_modals.end(), [](const Modal& m) { return m.due; });
    if (it == m_modals.end()) return;
    Modal ended = std::move(*it);
    const auto above = m_modals.erase(it);
    // The focus the window above took from this one goes back where this one took it.
    if (above != m_modals.end() && above->focusBefore != nullptr) {
      for (const Window* w = above->focusBefore; w != nullptr; w = w->m_parent) {
        if (w != ended.window) continue;
        above->focusBefore = ended.focusBefore;
        break;
      }
    }
    ended.window->DestroyWindow();
    // The entry is off the stack, so SetFocus judges by the modal window that is now on top and
    // refuses a window outside its tree. `then` runs last and finds the focus settled.
    if (IsWindow(ended.focusBefore)) SetFocus(ended.focusBefore);
    if (ended.then) ended.then();
  }
}

void Screen::MouseLeave() {
  // Far outside every window and popup.
  m_cursor = {m_origin.x - 0x10000, m_origin.y - 0x10000};
}

// ---- Popups

template <typename Offer>
bool Screen::OfferToPopups(Offer&& offer) {
  // Asks the topmost popup first. A popup that closes itself in its handler is only marked and
  // stays in the list until the sweep, and one shown by a handler is appended above the index and
  // not asked.
  bool taken = false;
  for (std::size_t i = m_popups.size(); i-- > 0 && !taken;) {
    Popup& popup = *m_popups[i];
    if (!popup.m_closed) taken = offer(popup);
  }
  SweepPopups();
  return taken;
}

Popup& Screen::ShowPopup(std::unique_ptr<Popup> popup) {
  popup->m_screen = this;
  popup->m_area = KeepInside(popup->m_area);
  popup->m_dirty = true;
  m_popups.push_back(std::move(popup));
  return *m_popups.back();
}

Rect Screen::KeepInside(const Rect& rect) const {
  const std::int32_t width = m_buffer->Width();
  const std::int32_t height = m_buffer->Height();
  const auto w = static_cast<std::int32_t>(std::clamp<std::int64_t>(rect.Width(), 0, width));
  const auto h = static_cast<std::int32_t>(std::clamp<std::int64_t>(rect.Height(), 0, height));
  // The size is cut to the buffer first, so the upper limit cannot fall below 0. In a buffer 800
  // wide, a rect 100 wide at 750 moves to 700.
  const std::int32_t x = std::clamp(rect.left, 0, width - w);
  const std::int32_t y = std::clamp(rect.top, 0, height - h);
  return {x, y, x + w, y + h};
}

void Screen::MovePopup(Popup& popup, const Rect& area) {
  const Rect inside = KeepInside(area);
  if (inside == popup.m_area) return;
  // Only what the popup leaves behind has to be repainted by the windows; it draws over the rest
  // itself.
  InvalidateArea(m_root, gfx::Region(popup.m_area).Subtract(gfx::Region(inside)));
  popup.m_area = inside;
  popup.m_dirty = true;
}

// Marks the popup and has the windows repaint its area; SweepPopups frees the object later, so it
// may be closed from its own handler.
void Screen::ClosePopup(Popup& popup) {
  if (popup.m_closed) return;
  popup.m_closed = true;
  InvalidateArea(m_root, gfx::Region(popup.m_area));
}

void Screen::SweepPopups() {
  std::erase_if(m_popups, [](const auto& popup) { return popup->m_closed; });
}

void Screen::DrawPopups() {
  for (const auto& popup : m_popups) {
    if (popup->m_closed || popup->m_area.IsEmpty()) continue;
    // Windows paint without regard to popups, so one that is not dirty must still be drawn again
    // when pixels in its area changed.
    if (!popup->m_dirty && m_changed.Intersect(gfx::Region(popup->m_area)).IsEmpty()) continue;
    popup->m_dirty = false;
    PaintDc dc(m_buffer, {popup->m_area.left, popup->m_area.top}, gfx::Region(popup->m_area));
    popup->Draw(dc);
    // Drawing goes bottom first, and adding the area here makes overlapping popups further up draw
    // again too.
    m_changed = m_changed.Union(gfx::Region(popup->m_area));
  }
}

void Popup::Close() {
  // Has no effect before ShowPopup has given the popup its screen.
  if (m_screen != nullptr) m_screen->ClosePopup(*this);
}

void Popup::Redraw() { m_dirty = true; }

void Popup::SetArea(const Rect& area) {
  if (m_screen != nullptr) {
    m_screen->MovePopup(*this, area);
  } else {
    // Kept as given; ShowPopup moves it inside the buffer.
    m_area = area;
  }
}

void Screen::Pump() {
  g_current = this;
  if (m_backend) m_backend->Poll(*this);
  // Posted commands run before the modal ends, so a command that ends a modal window takes effect
  // in the same pump.
  RunPosted();
  FinishModalEnds();
  RunTimers();
  m_barTracking.Repeat(Now());
  {
    // Every tooltip asks which window the pointer is over: found once for all of them.
    m_pointerWindow = WindowAt(ToBuffer(m_cursor));
    m_pointerWindowFound = true;
    const struct Found {
      bool& found;
      ~Found() { found = false; }
    } found{m_pointerWindowFound};
    // Goes by index and reads the size each time, because a Tick may show another popup and make
    // the list grow.
    for (std::size_t i = 0; i < m_popups.size(); ++i) {
      if (!m_popups[i]->m_closed) m_popups[i]->Tick(Now());
    }
  }
  SweepPopups();
  ShowQueuedMessages(*this);
  PaintAndPresent();
}

void Screen::PaintAndPresent() {
  // Windows first, popups over them, and only then the native children, whose shown part depends
  // on where windows and popups ended up. The backend is called only when pixels changed.
  PaintAll();
  DrawPopups();
  for (NativeChildWindow* child : m_natives) child->Place();
  if (!m_changed.IsEmpty() && m_backend) m_backend->Present(*m_buffer, m_changed);
  m_changed = gfx::Region();
}

}  // namespace platform::ui
