// The base of the panel modules that paint their own panel area (envelope editor, wave
// shapers, and others): a control module that keeps its own name, range and value when lines
// come and go, and whose refresh only asks its views to repaint (notice 28). Its archive form is
// the control's.
#pragma once

#include "document/control.h"

class Ctl_SelfDrawing : public CControl {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_SelfDrawing", schema 1

  explicit Ctl_SelfDrawing(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

  void OnLineAdded(CLine2*) override {}
  void OnLineRemoved(CPlug2*) override {}
  // Repaint: the engine's value is not read here.
  void Refresh() override { Repaint(); }
  // Tells the listeners 28: a view repaints the panel.
  void Repaint();
};
