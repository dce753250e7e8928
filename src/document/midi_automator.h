// The document module of "MIDI Automator". Its engine side is a pair: the automator itself and
// the "MIDI Automator Output" companion made beside it, which takes over the automator's
// "MIDI Out". The container the automator answers to registers the pair, and its wiring places
// every automatable control between the two.
#pragma once

#include <memory>

#include "document/cug_with_companion.h"

class CMidiAutomator : public CUGWithCompanion {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CMidiAutomator", schema 1

  explicit CMidiAutomator(Module_Info* type = nullptr) : CUGWithCompanion(type) {}
  ~CMidiAutomator() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

 protected:
  // The output companion, linked and taking the automator's "MIDI Out".
  std::unique_ptr<ug_base> MakeCompanion(ug_base& automator) override;
  // The target registers the pair.
  void OnCompanionAdopted(ug_base& companion, EngineContainer* programChangeTarget) override;
};
