// The base of the panel's control objects: modules that exist to put a widget (or a paged
// group) on their container's panel, in a control frame at their panel rectangle, and to offer
// its values as feature plugs. In other views they are plain modules.
#pragma once

#include "document/cug.h"

class control_ob_base : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "control_ob_base", schema 1

  // The panel rectangle (0, 0, 20, 20).
  explicit control_ob_base(Module_Info* type = nullptr);

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // The module's form, an object reference (read and dropped; stored as null) and the panel
  // rectangle.
  void Serialize(platform::archive::Archive& ar) override;
  // 128: a control frame.
  CVisualOb* CreateVisual(int viewKind) override;
  bool IsPanelControlObject() const override { return true; }

 private:
};
