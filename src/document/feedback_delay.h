#pragma once
// The document class of "Feedback Delay". Its engine side is a pair that the sort sees apart:
// the main object (the input half) and a companion (the output half) made from this same module.
// The module's "Audio Out" and "Delay Time Out" lead to the companion, so that every line from
// them lands there.

#include <memory>

#include "document/cug_with_companion.h"

class CFeedbackDelay : public CUGWithCompanion {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CFeedbackDelay", schema 1

  explicit CFeedbackDelay(Module_Info* type = nullptr) : CUGWithCompanion(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

 protected:
  // The delay's output half, its "Audio Out" and "Delay Time Out" taken over from the main object.
  std::unique_ptr<ug_base> MakeCompanion(ug_base& main) override;
};
