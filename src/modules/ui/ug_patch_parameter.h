// The engine base of "Patch Parameter - Voltage" and "Patch Parameter - List": controls without
// the control plugs, whose document half keeps the MIDI controller, the NRPN number and the
// "Ignore Program Change" setting as features of its own and hands them over. While the engine
// is built it writes them here; while it runs, the two numbers come as panel notices (the control
// is then refiled) and the setting through an atomic flag. Plug states change nothing.
#pragma once

#include <atomic>
#include <vector>

#include "engine/ug_control.h"

class ug_patch_parameter : public ug_control {
 public:
  ug_patch_parameter();

  void HandlePlugState(sample_clock, connector&, state_type) override {}
  // Nothing while the document half's "Ignore Program Change" is on.
  void HandleProgramChange(int channel, int program) override;

  // Window thread.
  void SetIgnoreProgramChange(bool ignore) { ignore_program_change_.store(ignore, std::memory_order_relaxed); }
  bool GetIgnoreProgramChange() const { return ignore_program_change_.load(std::memory_order_relaxed); }
  // Window thread, while the engine is built.
  void SetMidiSettings(int controller, int nrpn);

 protected:
  // "MIDI In" and "MIDI Out", after the type's own output.
  static void DeclareMidiPlugs(std::vector<InterfaceObject>& declarations);
  // A voice clone's settings are its model's.
  void CopySettingsTo(ug_patch_parameter& clone) const;

 private:
  std::atomic<bool> ignore_program_change_{false};
};
