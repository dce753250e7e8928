// The document class of the retired "Button": it only keeps older documents loadable.
#pragma once

#include "document/control.h"

class Ctl_PushButton : public CControl {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "Ctl_PushButton", schema 1
  explicit Ctl_PushButton(Module_Info* type = nullptr) : CControl(type) { SetDatatype(kDouble); }
  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
};
