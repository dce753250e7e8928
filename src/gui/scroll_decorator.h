#pragma once
// A child window with both scroll bars that shows one visual (a container's panel view, a
// hosted plug-in's panel) scrolled. Mouse, key, paint, tooltip and menu messages of the tree
// below it arrive here and are mapped into the scrolled content; the bars follow the content's
// size; the content learns the position (code 13), so that its container remembers it. Space
// starts or stops the sound engine.

#include "gui/wnd_ob.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"

// A visual above a decorator that chooses its scroll mode (a sub panel's "Scroll Bars").
class ScrollModeSource {
 public:
  // 0 auto, 1 none, 2 enable, 3 size to the content.
  virtual int GetScrollMode() const = 0;

 protected:
  ~ScrollModeSource() = default;
};

class ScrollDecorator : public platform::ui::Window, public CWndOb {
 public:
  static constexpr int kLineStep = 10;
  static constexpr int kAutoScrollMargin = 10;

  ScrollDecorator();
  ~ScrollDecorator() override;

  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_single>(m_child); }
  Point GetScrollOrigin() const override { return m_position; }
  // Room for the bars; in mode 3 the content's size up to the application's largest view.
  Point GetPreferredSize() override;
  // The content at its preferred size; the bars follow.
  void SetRect(const Rect& rect) override;
  void Open() override;
  void Close() override;
  Point AutoScroll(Point point) override;

  void SetScrollMode(int mode) { m_mode = mode; }
  int GetScrollMode() const { return m_mode; }
  // Both bars' positions; with a window and a child, the contents move and the child hears 13.
  void ScrollTo(int x, int y);
  void ScrollBy(int bar, int code, int thumb);
  void UpdateScrollBars();
  CVisualOb* GetChild() const { return m_child; }

  // ---- Window messages
  void OnPaint(platform::ui::PaintDc& dc) override;
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnMouseMove(unsigned flags, Point point) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override { RelayKeyDown(vk, repeat, flags); }
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnContextMenu(platform::ui::Window* window, Point screenPoint) override;
  void OnTimer(unsigned id) override;
  void OnHScroll(int code, int position, platform::ui::Window* bar) override;
  void OnVScroll(int code, int position, platform::ui::Window* bar) override;
  // True (the parent hears nothing) only when it scrolled.
  bool OnMouseWheel(unsigned flags, int delta, Point screenPoint) override;
  int OnToolHitTest(Point point, platform::ui::ToolInfo* tool) const override;
  bool OnToolTipNeedText(platform::ui::ToolTipNeedText& request) override { return CWndOb::OnToolTipNeedText(request); }

 private:
  bool HoldsCapture() const { return platform::ui::GetCapture() == this; }
  Point Scrolled(Point point) const { return {point.x + m_position.x, point.y + m_position.y}; }
  void HoldPosition();

  CVisualOb* m_child = nullptr;
  int m_mode = 2;
  Rect m_client;
  unsigned m_timer = 0;
  bool m_tick = false;
  Point m_lastMouse;
  Point m_position;
  platform::ui::ToolTip m_toolTip;
};
