// The document-side base of the panel modules that paint their own panel area (scope, text
// terminal, envelope editor, analysers, ...): a control that keeps its own name and value when it
// is connected, and whose refresh only tells its views (code 28) to repaint; a subclass that
// shows values of its engine object reads them itself. On the panel, and in every other view
// that builds it, it shows one owner-drawn window whose painting, mouse and keys come back to
// the hooks of the subclass.
#pragma once

#include "document/control.h"
#include "document/geometry.h"
#include "gui/owner_drawn.h"

class Ctl_SelfDrawing : public CControl, public hasOwnerDrawn {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_SelfDrawing", schema 1

  // A control of doubles unless the subclass sets another data type.
  explicit Ctl_SelfDrawing(Module_Info* type = nullptr);
  // The views lose their windows while the whole panel is still there to be told.
  ~Ctl_SelfDrawing() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

  // The caption, then the owner-drawn window on the same frame.
  void BuildVisual(ModuleFrame& frame) override;
  // Whether a click gives the panel's window the keys.
  virtual bool TakesKeys() const { return false; }
  // A plain control adopts the plug it is first connected to; a self-drawing panel does not.
  void OnLineAdded(CLine2*) override {}
  void OnLineRemoved(CPlug2*) override {}
  void Refresh() override { Repaint(); }

  // Code 28 to the module's listeners: the views repaint.
  void Repaint() { CDocOb::Notify(notify_code::kProgramDisplay); }
  // Width and height in pixels.
  Point GetPreferredSize() const override { return {100, 100}; }

 protected:
  // The module's visual with the thick border, for panels framed that way.
  CVisualOb* CreateThickBorderedVisual(int viewKind);
};
