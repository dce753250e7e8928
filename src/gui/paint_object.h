#pragma once
// A visual without a window of its own: drawn into its window's paint tiles, repainted by asking
// the parent chain to invalidate the area it covers up to the window object. The visual
// operations become eight handlers (keys, drawing, mouse).

#include "gui/visual_ob.h"

class CPaintObject : public CVisualOb {
 public:
  explicit CPaintObject(CDocOb* docOb = nullptr) : CVisualOb(docOb) {}

  void KeyDown(unsigned key, unsigned repeat, unsigned flags) override { OnKeyDown(key, repeat, flags); }
  void KeyUp(unsigned key, unsigned repeat, unsigned flags) override { OnKeyUp(key, repeat, flags); }
  void KeyChar(unsigned key, unsigned repeat, unsigned flags) override { OnChar(key, repeat, flags); }
  void MouseDown(unsigned flags, int x, int y) override { OnLButtonDown(flags, x, y); }
  void MouseUp(unsigned flags, int x, int y) override { OnLButtonUp(flags, x, y); }
  void MouseMove(unsigned flags, int x, int y) override { OnMouseMove(flags, x, y); }
  void MouseDoubleClick(unsigned flags, int x, int y) override { OnLButtonDblClk(flags, x, y); }
  // Itself below its children.
  void Paint(platform::gfx::Dc& dc) override;
  Rect GetClientArea() override { return GetRect().MovedTo(0, 0); }
  void InvalidateArea(int left, int top, int right, int bottom) override;
  void SetRect(const Rect& rect) override;
  void Open() override;
  void Close() override;
  void BringToFront() override;
  void SetSelected(bool selected) override;
  void TakeFocus() override;
  void LoseFocus() override { CVisualOb::LoseFocus(); }
  void OnNotify(Notifier* from, int code, void* extra) override;

  // ---- The handlers
  virtual void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) { CVisualOb::KeyDown(key, repeat, flags); }
  virtual void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) { CVisualOb::KeyUp(key, repeat, flags); }
  virtual void OnChar(unsigned key, unsigned, unsigned) { HandleNavigationKey(key); }
  virtual void Draw(platform::gfx::Dc&) {}
  virtual void OnLButtonDown(unsigned flags, int x, int y) { HandleMouseDown(flags, x, y); }
  virtual void OnLButtonUp(unsigned flags, int x, int y) { CVisualOb::MouseUp(flags, x, y); }
  virtual void OnMouseMove(unsigned flags, int x, int y) { HandleMouseMove(flags, x, y); }
  virtual void OnLButtonDblClk(unsigned, int, int) {}

  // The parent invalidates the cached rect.
  void InvalidateSelf();
  const Rect& GetCachedRect() const { return m_cachedRect; }

 private:
  void InvalidateInParent(const Rect& area);

  Rect m_cachedRect;
};
