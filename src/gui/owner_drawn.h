#pragma once
// Document objects that draw their panel with plain DC calls and handle the mouse and keys in
// their own code implement hasOwnerDrawn; the panel shows each in a small real window,
// CMyOwnerDrawn, which hands the window's messages to it. A press always ends in the owner's
// release: when the window loses the capture or closes before the button comes up, the owner
// hears the release then. So does a key's: the owner hears the release of each key it heard go
// down, once, and at the latest when the window closes (a page or skin change).

#include <bitset>

#include "gui/wnd_ob.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

class CMyOwnerDrawn;
class Notifier;
class SkinInfo;

class hasOwnerDrawn {
 public:
  explicit hasOwnerDrawn(Notifier* notifier) : m_notifier(notifier) {}
  virtual ~hasOwnerDrawn() = default;

  virtual void OnLButtonDown(platform::ui::Window&, unsigned, Point) {}
  virtual void OnLButtonUp(platform::ui::Window&, unsigned, Point) {}
  // A press that ends with no release (the capture taken away, the window closed): by default
  // as a release at the last point.
  virtual void OnPressCancelled(platform::ui::Window& window, Point point) { OnLButtonUp(window, 0, point); }
  virtual void OnMouseMove(platform::ui::Window&, unsigned, Point) {}
  virtual void OnKeyDown(platform::ui::Window&, unsigned, unsigned, unsigned) {}
  virtual void OnKeyUp(platform::ui::Window&, unsigned, unsigned, unsigned) {}
  virtual void OnPaint(platform::ui::Window&, platform::gfx::Dc&) {}
  virtual void BuildContextMenu(platform::ui::Window&, ContextMenu&, int, int) {}
  virtual Point GetPreferredSize() const = 0;

  // Makes the window for this owner as a temporary child at the bottom of parent, listening to
  // the owner's notifier.
  CMyOwnerDrawn& CreateOwnerDrawnWindow(CVisualOb& parent);
  Notifier* GetNotifier() const { return m_notifier; }
  // Whether one of this owner's windows is the visual holding the mouse capture.
  bool OwnsCaptureObject() const;

  // For the hooks: the skin of the window's panel (null outside a panel with a skin) and its
  // client size.
  static SkinInfo* SkinOf(platform::ui::Window& window);
  // The panel's skin, or the built-in one outside a panel with a skin.
  static const SkinInfo& PanelSkinOf(platform::ui::Window& window);
  static Point ClientSizeOf(const platform::ui::Window& window);

 private:
  Notifier* m_notifier;
};

class CMyOwnerDrawn : public platform::ui::Window, public CWndOb {
 public:
  static constexpr int kControlId = 11;
  static constexpr VisualObFlags kFlags =
      visual_flags::kMenuFromParent | visual_flags::kFillCellHeight | visual_flags::kFillCellWidth;

  explicit CMyOwnerDrawn(hasOwnerDrawn& owner);
  ~CMyOwnerDrawn() override;

  // The window: parent-DC class style, arrow cursor, black brush; child, visible, clipping
  // siblings; at the rect in the owner window object's window.
  void Open() override;
  Point GetPreferredSize() override { return m_owner.GetPreferredSize(); }
  // The window's own visual: a right click on it builds the owner's menu.
  bool WantsMouse() const override { return true; }
  void KeyDown(unsigned key, unsigned repeat, unsigned flags) override;
  // Only for a key whose press the owner heard.
  void KeyUp(unsigned key, unsigned repeat, unsigned flags) override;
  void BuildContextMenu(ContextMenu& menu, int x, int y) override;
  // Code 28 repaints the whole window with erasing.
  void OnNotify(Notifier* from, int code, void* extra) override;
  using platform::ui::Window::OnNotify;

  // ---- Window messages
  void OnPaint(platform::ui::PaintDc& dc) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnMouseMove(unsigned flags, Point point) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override { KeyDown(vk, repeat, flags); }
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override { KeyUp(vk, repeat, flags); }
  void OnCaptureChanged(platform::ui::Window* next) override;
  // The owner's release of a press and of the keys still held, then the window goes.
  void Close() override;
  const hasOwnerDrawn& GetOwner() const { return m_owner; }

 private:
  bool HoldsCapture() const { return platform::ui::GetCapture() == this; }
  // The owner's release, or its cancelled press, once per press.
  void EndPress(unsigned flags, Point point);
  void CancelPress();
  void ReleaseHeldKeys();

  hasOwnerDrawn& m_owner;
  bool m_pressed = false;
  Point m_lastPoint;
  std::bitset<platform::ui::kVirtualKeys> m_keysHeld;
};
