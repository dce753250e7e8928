#pragma once
// The document class of "Switch (1->Many)" and "Switch (Many->1)": the plain module under a class
// record of its own.

#include "document/cug.h"

class CSwitch : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CSwitch", schema 1

  explicit CSwitch(Module_Info* type = nullptr) : CUG(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
};
