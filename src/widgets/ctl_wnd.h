#pragma once
// A module's box: a border around a grid into which the module stacks its inner visuals, one
// per row (its controls on the panel; its caption, plug labels and program box in the structure
// view). On the panel it draws nothing and only places the controls; in the structure view
// (flag 0x2) it fills its area and draws its edge, moves with the selection and keeps its plug
// labels' lines attached.

#include "document/visual_factory.h"
#include "gui/layout_groups.h"

class Ctl_Wnd : public CBorder, public ModuleFrame {
 public:
  explicit Ctl_Wnd(CUG& module);

  bool WantsMouse() const override { return true; }
  // Listens to the module, builds the inner group and asks the module to fill it; then takes
  // its preferred size at the module's corner (with flag 0x20 at least the module's rect).
  void Open() override;
  void Close() override;
  // Then every plug label stores where its lines attach.
  void SetRect(const Rect& rect) override;
  // A name change is the caption's; a selection change repaints the plug labels' lines too.
  void OnNotify(Notifier* from, int code, void* extra) override;
  // Opens the module.
  void OnLButtonDblClk(unsigned flags, int x, int y) override;
  void Draw(platform::gfx::Dc& dc) override;
  // A control's hint and value ("hint : value"); nothing for other modules.
  std::string GetToolTipText() override;
  // Into a new row of the inner group.
  void AddChild(CVisualOb* child, bool front) override;

  // ---- ModuleFrame
  int GetViewKind() const override { return GetViewType(); }
  CVisualOb& AsVisual() override { return *this; }
  void AddBlankLabel() override;
  Notifiable& AddTitleLabel(CUG& module, const ModuleTitleStyle& style) override;
  void AddChild(CVisualOb* child) override { AddChild(child, false); }
  void AddProgramBox(CUG_with_patches& module) override;

 private:
  // Made at the first row and put into the border's slot.
  CGroup& InnerGroup();
  // Tells every plug label of the inner group.
  void NotifyPlugLabels(int code);

  CUG& m_module;
  CGroup* m_group = nullptr;  // the border's child while open
};
