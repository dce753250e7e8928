#pragma once
// The editor inside the host's window: a child window of the host's on a display connection of
// our own, made when the editor opens and closed with it (a host's scanner never connects).
// Events are taken from the editor's idle call without blocking; changed areas go out through
// MIT-SHM, or plain image requests where that is missing or fails.

#include <memory>
#include <string>

#include "platform/ui/screen.h"

namespace platform::ui {

class X11Backend : public Backend {
 public:
  // Null, with the reason, when the window cannot be made: no display, the parent gone, a visual
  // other than 15-, 16-, 24- or 30-bit TrueColor.
  static std::unique_ptr<X11Backend> Open(unsigned long parent, int width, int height, bool allowSharedMemory,
                                          std::string* error);
  ~X11Backend() override;

  void Poll(Screen& screen) override;
  void Present(const gfx::Bitmap& buffer, const gfx::Region& area) override;
  // Children of the editor's window in its depth and visual, the window colour behind; the
  // shown part is cut with SHAPE, or, on a server without it, the window shows only while whole.
  NativeHandle MakeNativeChild(const Rect& rect) override;
  void PlaceNativeChild(NativeHandle handle, const Rect& rect, const gfx::Region& shown) override;
  void DestroyNativeChild(NativeHandle handle) override;
  // Once lost: every connection's errors ignored during the call (the plug-in has its own),
  // the handler before put back after.
  void RunOnLostWindows(const std::function<void()>& call) override;

  // The editor's own window, and where it sits on the screen.
  unsigned long WindowId() const;
  Point ScreenOrigin() const;
  bool UsesSharedMemory() const;
  // The host destroyed the window or the connection broke: the editor should close.
  bool Lost() const override;

  // Connections held by every backend of the process.
  static int Connections();

  struct State;

 private:
  explicit X11Backend(std::unique_ptr<State> state);
  void Put(const gfx::Bitmap& buffer, const Rect& area);

  std::unique_ptr<State> m;
};

}  // namespace platform::ui
