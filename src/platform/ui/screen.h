#pragma once
// One screen per open editor: the composite buffer, the root window, the origin on the screen,
// the pump, the clock, the timers, capture and focus. A backend shows the buffer and feeds the
// input; every window handler runs from a call into the screen, never from a thread of its own.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/region.h"
#include "platform/ui/popup.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/window.h"

namespace platform::ui {

class Screen;
class NativeChildWindow;

// A real window of the backend inside its own (a hosted editor's parent), as the backend numbers it.
using NativeHandle = std::uintptr_t;

class Backend {
 public:
  virtual ~Backend() = default;
  // Takes the pending events into the screen's input calls, without waiting.
  virtual void Poll(Screen& screen) = 0;
  // Shows the part of the buffer that changed (buffer coordinates).
  virtual void Present(const gfx::Bitmap& buffer, const gfx::Region& area) = 0;
  // The window went away under the screen (the host destroyed it, the connection broke).
  virtual bool Lost() const { return false; }

  // A real child window at the rect (buffer coordinates), shown whole; 0 when none can be made.
  // Without real windows the handles are only numbered, from 1.
  virtual NativeHandle MakeNativeChild(const Rect& /*rect*/) { return ++m_lastNativeHandle; }
  // Moved to the rect and cut to the shown part (the window's own coordinates); an empty part
  // hides it where it is.
  virtual void PlaceNativeChild(NativeHandle /*handle*/, const Rect& /*rect*/, const gfx::Region& /*shown*/) {}
  virtual void DestroyNativeChild(NativeHandle /*handle*/) {}
  // Runs a foreign caller's code that works on the real windows (a hosted editor closing). Once
  // the window is lost, errors it causes there are ignored, so they cannot end the host.
  virtual void RunOnLostWindows(const std::function<void()>& call) { call(); }

 private:
  NativeHandle m_lastNativeHandle = 0;
};

// Milliseconds, unsigned 32 bits, counted from boot.
using Clock = std::function<std::uint32_t()>;
std::uint32_t BootMilliseconds();

// Both sides of the buffer and window are held to this range.
inline constexpr int kMaxScreenSide = 8192;

enum class MouseButton { left, middle, right };

class Screen {
 public:
  // Null when the buffer cannot be had; the size is held to 1 .. kMaxScreenSide.
  static std::unique_ptr<Screen> Create(int width, int height, Point origin, std::unique_ptr<Backend> backend,
                                        Clock clock, const WindowClass& rootClass);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  Window& Root() { return m_root; }
  const std::shared_ptr<gfx::Bitmap>& Buffer() const { return m_buffer; }
  Point Origin() const { return m_origin; }
  std::uint32_t Now() const { return m_clock(); }
  Backend& GetBackend() { return *m_backend; }

  // Events, then posted messages, then due timers, then the paint; the changed area goes out.
  void Pump();
  // The paint alone: the windows, the popups above them, and the changed area goes out.
  void PaintAndPresent();
  // Paints every window with an update region, parents first.
  void PaintAll();

  // ---- Input, in screen coordinates
  void MouseMove(Point screenPoint);
  void MouseButtonEvent(MouseButton button, bool down);
  // notches: positive away from the user.
  void MouseWheel(int notches);
  // A press of a key already down is a repeat; ch is the translated character, 0 for none. A
  // release goes to the window that took the key's press, wherever the focus, a popup or a
  // modal window has gone since (none when that window is gone); the release of a key that is
  // not down goes nowhere.
  void KeyEvent(unsigned vk, bool down, unsigned ch);
  // The screen's window lost the keyboard (another window has the focus, or the screen closes):
  // every key held goes up now, as its real release will not come here.
  void ReleaseKeys();
  // The character a key gives in code page 1252 with the current modifiers, 0 for none.
  unsigned TranslateKey(unsigned vk) const;
  bool KeyIsDown(unsigned vk) const { return vk < kVirtualKeys && m_keysDown[vk]; }
  Point CursorPos() const { return m_cursor; }

  Window* Capture() const { return m_capture; }
  void SetCapture(Window* window);
  Window* Focus() const { return m_focus; }
  void SetFocus(Window* window);

  void SetTimer(Window& window, unsigned id, unsigned milliseconds);
  void KillTimer(Window& window, unsigned id);
  void PostCommand(Window& window, int id, int code);

  // Runs handler on window unless it is destroyed; destructions asked for inside wait for the
  // outermost handler to return.
  template <typename Handler>
  void Deliver(Window* window, Handler&& handler) {
    if (!IsWindow(window) || window->m_screen != this) return;
    Enter(*window);
    handler(*window);
    Leave(*window);
  }

  // Runs the action once the outermost handler on this screen has returned, after the
  // destructions that waited for it; at once when no handler runs. An object that a handler of
  // its own is still inside is deleted this way.
  void AfterHandlers(std::function<void()> action);

  // ---- Modal windows, bottom first, each a child of the root kept above its other children.
  // While one is open, mouse input for windows outside the top one's tree is dropped (popups
  // still see input first), keys go to that tree (the top one sees them first) and neither the
  // focus nor the capture can leave it. There is no loop: the call returns at once.
  // The focus and the capture move into the window's tree; the focus before is given back at its end.
  void OpenModal(Window& window);
  // At the next pump the window is destroyed, the focus goes back, then `then` runs; until then
  // no window takes input. A window destroyed or deleted first never runs its `then`, nor does
  // one still open when the screen goes.
  void EndModal(Window& window, std::function<void()> then);
  Window* TopModal() const { return m_modals.empty() ? nullptr : m_modals.back().window; }
  // Input for the window may pass: no modal window is open, or the window lies in the top one's
  // tree and none is ending.
  bool ModalAllows(const Window* window) const;

  // ---- Windows that nothing else owns (a dialog opened by a request that has returned): the
  // screen keeps each until Release, or at the latest until it goes itself, before its windows.
  Window& Keep(std::unique_ptr<Window> window);
  // The kept window is deleted once no handler runs; nothing for one not kept.
  void Release(Window& window);
  const std::vector<std::unique_ptr<Window>>& Kept() const { return m_kept; }

  // ---- Popups, drawn above the root, top last
  Popup& ShowPopup(std::unique_ptr<Popup> popup);
  const std::vector<std::unique_ptr<Popup>>& Popups() const { return m_popups; }
  // The rect moved (then cut) to lie inside the buffer.
  Rect KeepInside(const Rect& rect) const;
  void MovePopup(Popup& popup, const Rect& area);
  void ClosePopup(Popup& popup);
  // Drops the closed popups.
  void SweepPopups();
  // The window under the pointer, ignoring capture and popups: while the popups tick, the one
  // found once for all of them (every tooltip asks at every pump).
  Window* WindowUnderPointer();
  // The pointer left the screen's window.
  void MouseLeave();

  // ---- For the windows
  void Invalidate(Window& window, const gfx::Region& clientArea, bool erase);
  // Every window of the tree under top takes its part of the area (buffer coordinates).
  void InvalidateArea(Window& top, const gfx::Region& area);
  // Where the window's client area shows (buffer coordinates), with or without its children.
  gfx::Region VisibleClient(const Window& window, bool withChildren) const;
  gfx::Region VisibleWindow(const Window& window) const;
  void PaintWindow(Window& window);
  // Drawn outside a paint: presented at the next pump (buffer coordinates).
  void MarkChanged(const gfx::Region& area) { m_changed = m_changed.Union(area); }
  void Scroll(Window& window, std::int32_t dx, std::int32_t dy);
  // Drops the window's capture, focus, timers and posted messages.
  void Forget(Window& window);
  void QueueDestroy(Window& window);
  void Adopt(Window& window);
  // Orders the root's children so that the modal windows come last, in stack order.
  void KeepModalsOnTop();
  // The real windows placed at the end of every paint.
  void AddNativeChild(NativeChildWindow& child) { m_natives.push_back(&child); }
  void RemoveNativeChild(NativeChildWindow& child);

 private:
  struct Timer {
    Window* window;
    unsigned id;
    unsigned interval;
    std::uint32_t due;
  };
  struct Posted {
    Window* window;
    int id;
    int code;
  };
  // Who took a held key's press: a window (null once it is gone), or, when not taken, a popup
  // or a modal window's look at the key.
  struct KeyTaker {
    Window* window = nullptr;
    bool taken = false;
  };
  struct Modal {
    Window* window;
    Window* focusBefore;
    bool ending = false;
    bool due = false;  // ended before this pump began
    std::function<void()> then;
  };

  Screen(std::shared_ptr<gfx::Bitmap> buffer, Point origin, std::unique_ptr<Backend> backend, Clock clock);
  void Enter(Window& window);
  void Leave(Window& window);
  void FinishDestroys();
  void FinishDestroy(Window& window);
  void RunAfterHandlers();
  Window* WindowAt(Point bufferPoint);
  Window* MouseTarget(Point bufferPoint);
  unsigned MouseFlags() const;
  void RunTimers();
  void RunPosted();
  void FinishModalEnds();
  bool InTopModalTree(const Window* window) const;
  void PaintTree(Window& window);
  void DrawPopups();
  // Offers the input to the popups, top first; true when one took it.
  template <typename Offer>
  bool OfferToPopups(Offer&& offer);
  Point ToBuffer(Point screenPoint) const { return {screenPoint.x - m_origin.x, screenPoint.y - m_origin.y}; }

  std::shared_ptr<gfx::Bitmap> m_buffer;
  Point m_origin;
  std::unique_ptr<Backend> m_backend;
  Clock m_clock;
  Window m_root;
  Window* m_capture = nullptr;
  Window* m_focus = nullptr;
  Point m_cursor;
  bool m_buttons[3] = {};
  bool m_keysDown[kVirtualKeys] = {};
  KeyTaker m_keyTakers[kVirtualKeys];
  std::vector<Timer> m_timers;
  std::vector<Posted> m_posted;
  std::vector<Window*> m_pendingDestroys;
  std::vector<std::function<void()>> m_afterHandlers;
  std::vector<Modal> m_modals;
  int m_depth = 0;
  bool m_painting = false;
  gfx::Region m_changed;  // buffer coordinates, since the last present
  std::vector<std::unique_ptr<Popup>> m_popups;
  Window* m_pointerWindow = nullptr;  // found for the popups' ticks
  bool m_pointerWindowFound = false;
  std::vector<std::unique_ptr<Window>> m_kept;
  BarTracking m_barTracking;
  std::vector<NativeChildWindow*> m_natives;
};

// The screen whose handlers run now, or the last one pumped.
Screen* CurrentScreen();

}  // namespace platform::ui
