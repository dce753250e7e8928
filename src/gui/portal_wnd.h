#pragma once
// The view of a sub panel: inside the sub panel's rectangle of a container's panel it shows the
// panel of a sibling (another container, or a hosted plug-in's panel), 4 pixels in from every
// edge, scrolled as the sub panel's scroll-bar mode says. The sibling is found on every Open
// and dropped on Close or when it goes.

#include "gui/paint_object.h"
#include "gui/scroll_decorator.h"

// What the view needs of its sub panel's document object.
class SubPanelSource {
 public:
  virtual CDocOb& GetPortalObject() = 0;
  // The sibling to show; null when none bears the target name.
  virtual CDocOb* FindTarget() = 0;
  // 0 auto, 1 none, 2 enable, 3 size to the content.
  virtual int GetScrollBarMode() const = 0;

 protected:
  ~SubPanelSource() = default;
};

class CPortalWnd : public CPaintObject, public ScrollModeSource {
 public:
  // Its document object is the sub panel's, its rect the panel rect.
  explicit CPortalWnd(SubPanelSource& portal);
  ~CPortalWnd() override;

  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_single>(m_child); }
  // The target container's skin; else the parent's.
  SkinInfo* GetSkin() override;
  // Finds the target, listens to it and has it build its panel here.
  void Open() override;
  void Close() override;
  void SetRect(const Rect& rect) override;
  // 8 and 16 from the target drop it; 48 (the target or the mode changed) drops it until the
  // panel view reopens this window.
  void OnNotify(Notifier* from, int code, void* extra) override;
  int GetScrollMode() const override;

  // The child gets the client area inset by 4 (empty when that leaves nothing), after its
  // preferred size was asked, so that a scroll decorator takes the mode.
  void LayoutChild();
  // Stops listening to the target, tells it that its panel closed and deletes what it built.
  void DropTarget();
  CDocOb* GetTarget() const { return m_target; }

 private:
  SubPanelSource* m_portal;
  CDocOb* m_target = nullptr;
  CVisualOb* m_child = nullptr;
};
