// The document-side base of the panel modules that paint their own panel area (scope, text
// terminal, envelope editor, analysers, ...): a control that keeps its own name and value when it
// is connected, and whose refresh only tells its views (code 28) to repaint; a subclass that
// shows values of its engine object reads them itself. The owner-drawn window and its painting
// and mouse hooks come with the panel framework.
#pragma once

#include "document/control.h"
#include "document/geometry.h"

class Ctl_SelfDrawing : public CControl {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_SelfDrawing", schema 1

  explicit Ctl_SelfDrawing(Module_Info* type = nullptr) : CControl(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

  // A plain control adopts the plug it is first connected to; a self-drawing panel does not.
  void OnLineAdded(CLine2*) override {}
  void OnLineRemoved(CPlug2*) override {}
  void Refresh() override { Repaint(); }

  // Code 28 to the module's listeners: the views repaint.
  void Repaint() { CDocOb::Notify(notify_code::kProgramDisplay); }
  // Width and height in pixels.
  virtual Point GetPreferredSize() const { return {100, 100}; }

 protected:
  // The module's visual with the thick border, for panels framed that way.
  CVisualOb* CreateThickBorderedVisual(int viewKind);
};
