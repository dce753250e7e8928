// A module's box on the panel: a border around a grid into which the module stacks its own
// visuals, one per row. On the panel it draws nothing: it only places and sizes the module's
// controls. At Open it asks the module for them and takes its preferred size at the module's
// panel position; with flag 0x20 it is at least as large as the module's rectangle. The box's
// rectangle is the module's.
//
// The caption that a module asks for shows nothing: the label handed back only listens.
#pragma once

#include "document/notifier.h"
#include "document/visual_factory.h"
#include "gui/layout_groups.h"

class CUG;

class Ctl_Wnd : public CBorder, public ModuleFrame {
 public:
  explicit Ctl_Wnd(CUG& module);
  ~Ctl_Wnd() override;

  // ModuleFrame
  int GetViewKind() const override { return GetViewType(); }
  CVisualOb& AsVisual() override { return *this; }
  void AddBlankLabel() override {}
  Notifiable& AddTitleLabel(CUG&, const ModuleTitleStyle&) override { return m_caption; }
  void AddChild(CVisualOb* child) override { AddChild(child, false); }

  // A child goes into a new row of the inner grid, under the others.
  void AddChild(CVisualOb* child, bool front) override;
  void Open() override;
  // The inner grid and the module's visuals go.
  void Close() override;
  // A new name changes nothing here.
  void OnNotify(Notifier* from, int code, void* extra) override;

 private:
  class Caption : public Notifiable {
   public:
    void OnNotify(Notifier* from, int code, void* extra) override;
  };

  // The grid, made when the first visual comes.
  CGroup& Inner();
  void ForgetCaption();

  CGroup* m_inner = nullptr;
  bool m_built = false;  // the module's visuals asked for since the last Close
  Caption m_caption;
};
