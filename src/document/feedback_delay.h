#pragma once
// The document class of "Feedback Delay". Its engine side is a pair that the sort sees apart:
// the main object (the input half) and a companion (the output half) made from this same module.
// The module's "Audio Out" and "Delay Time Out" lead to the companion, so that every line from
// them lands there.

#include <memory>

#include "document/cug.h"

class CFeedbackDelay : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CFeedbackDelay", schema 1

  explicit CFeedbackDelay(Module_Info* type = nullptr) : CUG(type) {}

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }
  // CUG's; then the companion, set up from this module and linked to the main object. Null for a
  // disabled module, which builds neither.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // CUG's; the container adopts the companion too, which takes the same program-change target.
  void AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget) override;
  void ClearEngineObject() override;

  // The companion of the last build; not owned (the engine container that adopted it is).
  ug_base* GetCompanion() const { return m_companion; }

 private:
  ug_base* m_companion = nullptr;
  // Made by CreateEngineObject, until AddToEngine hands it to the container.
  std::unique_ptr<ug_base> m_unadoptedCompanion;
};
