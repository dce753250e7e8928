#pragma once
// A window backed by a real window of the backend, for an outside editor that draws itself (a
// hosted plug-in's). The virtual window keeps its place in the tree; at the end of every paint the
// real one is moved to the virtual one's buffer rect and cut to the part of it that shows, so
// sibling windows, dialogs and popups above it stay in front.

#include <cstdint>
#include <functional>

#include "platform/ui/screen.h"

namespace platform::ui {

class NativeChildWindow : public Window {
 public:
  NativeChildWindow() = default;
  ~NativeChildWindow() override;

  // The virtual window, then the backend's; false, with neither, when the backend gives none.
  // Made again on the same screen, it keeps the real window it had.
  bool Create(const WindowClass& windowClass, std::uint32_t style, const Rect& rect, Window& parent, int id);
  // 0 before Create, when the backend gave none, or once the screen went.
  NativeHandle Handle() const { return m_handle; }

  // Code of the real window's foreign owner that may touch it (closing a hosted editor): runs
  // where errors of windows the host destroyed first cannot end the process.
  void RunForeign(const std::function<void()>& call);

  // Sends the buffer rect and the shown part when either changed since the last time; a window
  // that shows nothing is hidden without a new position.
  void Place();
  // The screen goes, and its backend's windows with it.
  void ScreenGone();

 private:
  Screen* m_owner = nullptr;
  NativeHandle m_handle = 0;
  Rect m_placedRect;
  gfx::Region m_placedShown;  // in the window's own coordinates
};

}  // namespace platform::ui
