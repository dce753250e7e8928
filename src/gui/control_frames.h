#pragma once
// The frames of a container's controls: control_frame2 holds the one visual of a control object
// (or of a sub-container's controls) and takes its size; control_group_auto_size is the view of
// a container's controls that fits itself to the union of its children and scrolls them so that
// the top-left one sits at its origin.

#include "gui/panel_view.h"

class control_frame2 : public CPaintObject {
 public:
  explicit control_frame2(CDocOb& control);
  ~control_frame2() override;

  // Asks the document object for its inner visuals once; the child fills the frame, and its
  // flag 0x20 passes to the frame.
  void CreateChild();
  std::unique_ptr<VisualObIterator> NewChildIterator() override { return std::make_unique<it_visual_ob_single>(m_child); }
  void Open() override;
  void OnNotify(Notifier* from, int code, void* extra) override;
  void SetRect(const Rect& rect) override;
  // The child's, 20 x 20 without one.
  Point GetPreferredSize() override;
  // The frame takes the child's preferred size (with flag 0x20 at least its current one) and
  // tells its parent.
  void OnChildResized(CVisualOb& child) override;
  void AcceptDrop(CVisualOb& source) override;
  void MoveBy(Point) override {}

 private:
  void Fit();

  CVisualOb* m_child = nullptr;
};

class control_group : public CMyView_base {
 public:
  explicit control_group(CContainer& container);

  // The child with the smallest tab order (the largest with Shift), else the group itself.
  void TakeFocus() override;
  // The furthest right and bottom of the children at their preferred sizes.
  Point GetPreferredSize() override;
};

class control_group_auto_size : public control_group {
 public:
  explicit control_group_auto_size(CContainer& container);
  // Stops listening to the children's objects.
  ~control_group_auto_size() override;

  Point GetScrollOrigin() const override { return m_origin; }
  int GetViewType() const override { return 128; }
  void KeepChildVisible(CVisualOb&) override {}
  // The union of the children's rects; its top-left becomes the scroll origin.
  Point GetPreferredSize() override;
  void Paint(platform::gfx::Dc& dc) override;
  void InvalidateArea(int left, int top, int right, int bottom) override;
  void Open() override;
  void AddChild(CVisualOb* child, bool front) override;
  void RemoveChild(CVisualOb* child) override;
  // A rect change of any object but the container's own refits.
  void OnNotify(Notifier* from, int code, void* extra) override;
  // Fits the rect to the children; the parent learns of a change of size or origin.
  void Refit();

 private:
  Point m_origin;
};
