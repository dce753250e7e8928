/*
 * Ties a virtual window to a real window of the backend: Create makes both, Place makes the real
 * one follow the virtual one's moves and clipping, and the destructor destroys it. The owner
 * pointer, the screen whose backend made the handle, steers all of this: while it is null there is
 * nothing to place or destroy, and foreign code runs directly. ScreenGone clears it, so a child
 * that outlives its screen no longer reaches for that backend.
 */
#include "platform/ui/native_child.h"

namespace platform::ui {

namespace {

Rect BufferRectOf(const Window& window, const Screen& screen) {
  Rect rect;
  window.GetWindowRect(&rect);
  return rect.Offset(-screen.Origin().x, -screen.Origin().y);
}

}  // namespace

NativeChildWindow::~NativeChildWindow() {
  if (m_owner == nullptr) return;
  m_owner->RemoveNativeChild(*this);
  m_owner->GetBackend().DestroyNativeChild(m_handle);
}

bool NativeChildWindow::Create(const WindowClass& windowClass, std::uint32_t style, const Rect& rect, Window& parent,
                               int id) {
  if (!Window::Create(windowClass, style, rect, parent, id)) return false;
  Screen& screen = *GetScreen();
  // Made again after its window was destroyed: the real one from before shows at the next paint.
  if (m_owner == &screen) return true;
  // The real window belongs to another screen's backend, so the new virtual window is taken down
  // again.
  if (m_owner != nullptr) {
    DestroyWindow();
    return false;
  }
  const Rect bufferRect = BufferRectOf(*this, screen);
  const NativeHandle handle = screen.GetBackend().MakeNativeChild(bufferRect);
  if (handle == 0) {
    DestroyWindow();
    return false;
  }
  m_owner = &screen;
  m_handle = handle;
  // The backend shows a new window whole where it was asked for.
  m_placedRect = bufferRect;
  m_placedShown = gfx::Region(bufferRect.MovedTo(0, 0));
  screen.AddNativeChild(*this);
  return true;
}

void NativeChildWindow::RunForeign(const std::function<void()>& call) {
  if (m_owner != nullptr) {
    m_owner->GetBackend().RunOnLostWindows(call);
  } else {
    call();
  }
}

void NativeChildWindow::Place() {
  if (m_owner == nullptr) return;
  Rect bufferRect;
  gfx::Region shown;
  if (IsWindow(this)) {
    bufferRect = BufferRectOf(*this, *m_owner);
    shown = m_owner->VisibleWindow(*this);
    for (const auto& popup : m_owner->Popups()) {
      if (!popup->Closed()) shown = shown.Subtract(gfx::Region(popup->Area()));
    }
    shown = shown.Offset(-bufferRect.left, -bufferRect.top);
  }
  if (shown.IsEmpty()) {
    // Hidden where it is.
    if (m_placedShown.IsEmpty()) return;
    // The old rect goes out with an empty region, so hiding does not move the real window.
    bufferRect = m_placedRect;
  } else if (bufferRect == m_placedRect && shown.SameArea(m_placedShown)) {
    return;
  }
  m_placedRect = bufferRect;
  m_placedShown = shown;
  m_owner->GetBackend().PlaceNativeChild(m_handle, bufferRect, shown);
}

void NativeChildWindow::ScreenGone() {
  m_owner = nullptr;
  m_handle = 0;
}

}  // namespace platform::ui
