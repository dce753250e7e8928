#pragma once
// Document objects that draw their panel with plain DC calls and handle the mouse and keys in
// their own code implement hasOwnerDrawn; the panel shows each in a small real window,
// CMyOwnerDrawn, which hands the window's messages to it.

#include "gui/wnd_ob.h"
#include "platform/ui/window.h"

class CMyOwnerDrawn;
class Notifier;

class hasOwnerDrawn {
 public:
  explicit hasOwnerDrawn(Notifier* notifier) : m_notifier(notifier) {}
  virtual ~hasOwnerDrawn() = default;

  virtual void OnLButtonDown(platform::ui::Window&, unsigned, Point) {}
  virtual void OnLButtonUp(platform::ui::Window&, unsigned, Point) {}
  virtual void OnMouseMove(platform::ui::Window&, unsigned, Point) {}
  virtual void OnKeyDown(platform::ui::Window&, unsigned, unsigned, unsigned) {}
  virtual void OnKeyUp(platform::ui::Window&, unsigned, unsigned, unsigned) {}
  virtual void OnPaint(platform::ui::Window&, platform::gfx::Dc&) {}
  virtual void BuildContextMenu(platform::ui::Window&, ContextMenu&, int, int) {}
  virtual Point GetPreferredSize() = 0;

  // Makes the window for this owner as a temporary child at the bottom of parent, listening to
  // the owner's notifier.
  CMyOwnerDrawn& CreateOwnerDrawnWindow(CVisualOb& parent);
  Notifier* GetNotifier() const { return m_notifier; }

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
  void KeyDown(unsigned key, unsigned repeat, unsigned flags) override;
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

 private:
  bool HoldsCapture() const { return platform::ui::GetCapture() == this; }

  hasOwnerDrawn& m_owner;
};
