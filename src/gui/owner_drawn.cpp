/*
 * Connects a document object that paints and handles input itself with the window that shows it.
 * The window forwards paint, mouse, key and menu events to its owner, and keeps a pressed flag and
 * a set of held keys so that it can deliver outstanding releases itself. Closing, destruction and
 * loss of the capture all go through the same cancelling code, which is harmless to repeat because
 * the state is cleared first. The window holds a plain reference, so the owner must outlive it.
 */
#include "gui/owner_drawn.h"

#include "document/notifier.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/messages.h"
#include "skins/skin_manager.h"

CMyOwnerDrawn& hasOwnerDrawn::CreateOwnerDrawnWindow(CVisualOb& parent) {
  auto* window = new CMyOwnerDrawn(*this);
  parent.AddTemporaryChild(window, false);
  // Undone in the window's destructor, which asks the owner for the same notifier.
  if (m_notifier != nullptr) m_notifier->AddListener(window);
  return *window;
}

bool hasOwnerDrawn::OwnsCaptureObject() const {
  const auto* window = dynamic_cast<const CMyOwnerDrawn*>(CVisualOb::CaptureObject);
  return window != nullptr && &window->GetOwner() == this;
}

SkinInfo* hasOwnerDrawn::SkinOf(platform::ui::Window& window) {
  // Null for a window of another class, which PanelSkinOf turns into the built-in skin.
  auto* ownerDrawn = dynamic_cast<CMyOwnerDrawn*>(&window);
  return ownerDrawn != nullptr ? ownerDrawn->GetSkin() : nullptr;
}

const SkinInfo& hasOwnerDrawn::PanelSkinOf(platform::ui::Window& window) {
  SkinInfo* skin = SkinOf(window);
  return skin != nullptr ? *skin : SkinManager::BuiltInSkin();
}

Point hasOwnerDrawn::ClientSizeOf(const platform::ui::Window& window) {
  Rect client;
  window.GetClientRect(&client);
  // A window is never larger than its screen.
  return {static_cast<std::int32_t>(client.Width()), static_cast<std::int32_t>(client.Height())};
}

CMyOwnerDrawn::CMyOwnerDrawn(hasOwnerDrawn& owner) : m_owner(owner) {
  SetFlag(kFlags, true);
  const Point size = owner.GetPreferredSize();
  SetRect({0, 0, size.x, size.y});
}

// Releases go out first, while the window still exists for the owner's handlers; then the notifier
// drops its pointer to this object.
CMyOwnerDrawn::~CMyOwnerDrawn() {
  CancelPress();
  ReleaseHeldKeys();
  if (Notifier* notifier = m_owner.GetNotifier()) notifier->RemoveListener(this);
  if (platform::ui::IsWindow(this)) DestroyWindow();
}

void CMyOwnerDrawn::Open() {
  CWndOb* owner = FindParentWndOb();
  platform::ui::Window* parent = owner != nullptr ? owner->GetWnd() : nullptr;
  // Without a live parent window no window is made, and opening again keeps the existing one.
  if (parent != nullptr && platform::ui::IsWindow(parent) && !platform::ui::IsWindow(this)) {
    static const platform::ui::WindowClass kClass{platform::gfx::CreateSolidBrush(platform::gfx::Rgb(0, 0, 0))};
    Create(kClass, platform::ui::WS_CHILD | platform::ui::WS_VISIBLE | platform::ui::WS_CLIPSIBLINGS,
           GetRectInWindow(), *parent, kControlId);
  }
  CVisualOb::Open();
}

void CMyOwnerDrawn::KeyDown(unsigned key, unsigned repeat, unsigned flags) {
  // Auto-repeat sets the same bit again, so several key-downs still end in one release.
  if (key < m_keysHeld.size()) m_keysHeld.set(key);
  m_owner.OnKeyDown(*this, key, repeat, flags);
  CWndOb::KeyDown(key, repeat, flags);
}

void CMyOwnerDrawn::KeyUp(unsigned key, unsigned repeat, unsigned flags) {
  // The same release may come by the focused visual and by the grab.
  if (key >= m_keysHeld.size() || !m_keysHeld.test(key)) return;
  // Cleared before the calls, so a release that comes back in during them is ignored.
  m_keysHeld.reset(key);
  m_owner.OnKeyUp(*this, key, repeat, flags);
  CWndOb::KeyUp(key, repeat, flags);
}

void CMyOwnerDrawn::ReleaseHeldKeys() {
  // As the key's release would: the owner and the tree's key grabber (the keyboard playing the
  // note that this window's key started) both hear it, as the real one comes here no more.
  for (unsigned key = 0; key < m_keysHeld.size(); ++key) {
    if (m_keysHeld.test(key)) KeyUp(key, 1, platform::ui::kKeyWasDown | platform::ui::kKeyReleased);
  }
}

void CMyOwnerDrawn::BuildContextMenu(ContextMenu& menu, int x, int y) {
  m_owner.BuildContextMenu(*this, menu, x, y);
  CWndOb::BuildContextMenu(menu, x, y);
}

void CMyOwnerDrawn::OnNotify(Notifier* from, int code, void* extra) {
  if (code == notify_code::kProgramDisplay) {
    if (platform::ui::IsWindow(this)) InvalidateRect(nullptr, true);
    return;
  }
  CWndOb::OnNotify(from, code, extra);
}

void CMyOwnerDrawn::OnPaint(platform::ui::PaintDc& dc) { m_owner.OnPaint(*this, dc); }

void CMyOwnerDrawn::Close() {
  CancelPress();
  ReleaseHeldKeys();
  CWndOb::Close();
}

void CMyOwnerDrawn::OnLButtonDown(unsigned flags, Point point) {
  // A press still pending is ended before the owner hears the next one.
  CancelPress();
  m_lastPoint = point;
  m_owner.OnLButtonDown(*this, flags, point);
  HandleMouseDown(flags, point.x, point.y);
  CaptureMouse();
  // Taken from the actual capture, since moves and releases are ignored without it.
  m_pressed = HoldsCapture();
}

void CMyOwnerDrawn::OnLButtonUp(unsigned flags, Point point) {
  if (!HoldsCapture()) return;
  // Ends the press before the relay, so that losing the capture afterwards finds nothing left to
  // cancel.
  EndPress(flags, point);
  RelayMouseUp(flags, point.x, point.y);
}

void CMyOwnerDrawn::OnMouseMove(unsigned flags, Point point) {
  if (!HoldsCapture()) return;
  m_lastPoint = point;
  m_owner.OnMouseMove(*this, flags, point);
}

void CMyOwnerDrawn::OnCaptureChanged(platform::ui::Window* next) {
  // Taking the capture again for this same window is no loss and leaves the press running.
  if (next != this) CancelPress();
}

void CMyOwnerDrawn::EndPress(unsigned flags, Point point) {
  if (!m_pressed) return;
  // Cleared before the owner is called, so its handler can release the capture or close the window
  // without a second report.
  m_pressed = false;
  m_owner.OnLButtonUp(*this, flags, point);
}

void CMyOwnerDrawn::CancelPress() {
  if (!m_pressed) return;
  m_pressed = false;
  // The last point is where the button went down or, after moves under capture, the latest of
  // them.
  m_owner.OnPressCancelled(*this, m_lastPoint);
}
