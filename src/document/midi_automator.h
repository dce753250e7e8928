// The document module of "MIDI Automator". Its engine side is a pair: the automator itself and
// the "MIDI Automator Output" companion made beside it, which takes over the automator's
// "MIDI Out". The container the automator answers to registers the pair, and its wiring places
// every automatable control between the two.
#pragma once

#include <memory>

#include "document/cug.h"

class CMidiAutomator : public CUG {
 public:
  static const platform::archive::ClassRecord kClassRecord;  // "CMidiAutomator", schema 1

  explicit CMidiAutomator(Module_Info* type = nullptr) : CUG(type) {}
  ~CMidiAutomator() override;

  const platform::archive::ClassRecord& GetRuntimeClass() const override { return kClassRecord; }

  // The automator, with its companion made, set up from this module, linked and taking its
  // "MIDI Out"; null when disabled.
  std::unique_ptr<ug_base> CreateEngineObject() override;
  // The container adopts the companion too, and the target registers the pair.
  void AddToEngine(EngineBuildContainer& container, EngineContainer* programChangeTarget) override;
  void ClearEngineObject() override;

  // The companion of the last engine build (owned by the engine once adopted), or null.
  ug_base* GetCompanion() const { return m_companion; }

 private:
  std::unique_ptr<ug_base> m_madeCompanion;  // until the container adopts it
  ug_base* m_companion = nullptr;
};
