// The editor's root view: a child window of the editor's screen showing the main container's
// panel, the panel view kind (128), and no scroll decorator for a panel built in it. A document
// without a main container shows a painted background in the window colour. Its
// tooltip control shows the tips of the visuals; every mouse message reaches it first.
#pragma once

#include "app/view_base.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/window.h"

class COrvantaViewVST : public platform::ui::Window, public COrvantaViewBase {
 public:
  // The popup commands routed to the view.
  static bool IsViewCommand(int id);

  explicit COrvantaViewVST(COrvantaAppBase& application);
  ~COrvantaViewVST() override;

  // The window inside parent: child, visible, clipping siblings, the view's size, tooltips on.
  // Without a content built by the document object the view takes the background as its content.
  void SetParentWindow(platform::ui::Window* parent) { m_parentWindow = parent; }
  void Open() override;
  Point GetPreferredSize() override;
  void SetRect(const Rect& rect) override;

  // ---- Window messages
  void OnPaint(platform::ui::PaintDc& dc) override { PaintWindow(dc); }
  void OnLButtonDown(unsigned flags, Point point) override;
  void OnLButtonUp(unsigned flags, Point point) override;
  void OnMouseMove(unsigned flags, Point point) override;
  void OnRButtonDown(unsigned flags, Point point) override;
  void OnRButtonUp(unsigned flags, Point point) override;
  void OnMButtonDown(unsigned flags, Point point) override;
  void OnContextMenu(platform::ui::Window* window, Point screenPoint) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override { RelayKeyDown(vk, repeat, flags); }
  void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags) override { RelayKeyUp(vk, repeat, flags); }
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnCommand(int id, int code, platform::ui::Window* from) override;
  // Answers kVisualToolId over a visual with a tooltip.
  int OnToolHitTest(Point point, platform::ui::ToolInfo* tool) const override;
  bool OnToolTipNeedText(platform::ui::ToolTipNeedText& request) override { return CWndOb::OnToolTipNeedText(request); }

  const platform::ui::ToolTip& GetToolTip() const { return m_toolTip; }

 private:
  bool HoldsCapture() const { return platform::ui::GetCapture() == this; }
  void RelayToTip(platform::ui::ToolTip::Relay message) { RelayToolTipMessage(message, m_toolTip); }

  platform::ui::Window* m_parentWindow = nullptr;
  platform::ui::ToolTip m_toolTip;
};
