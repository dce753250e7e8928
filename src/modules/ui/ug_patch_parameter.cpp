/*
 * Keeps the settings that patch parameters share, passes a program change on to the value loader
 * unless told to ignore it, and lets derived types copy those settings to a clone and add the MIDI
 * plugs.
 */
#include "modules/ui/ug_patch_parameter.h"

#include "engine/midi_buffers.h"

namespace {

constexpr int kPatchMidiPlugFlags = 0x100;

}  // namespace

ug_patch_parameter::ug_patch_parameter() { SetFlags(GetFlags() | ug_flags::kNeverSleeps); }

void ug_patch_parameter::HandleProgramChange(int, int program) {
  // False means no ramp: a program change steps to its value.
  if (!GetIgnoreProgramChange()) LoadProgramValue(program, false);
}

void ug_patch_parameter::SetMidiSettings(int controller, int nrpn) {
  SetControllerId(controller);
  SetNrpn(nrpn);
}

void ug_patch_parameter::CopySettingsTo(ug_patch_parameter& clone) const {
  clone.SetMidiSettings(GetControllerId(), GetNrpn());
  clone.SetIgnoreProgramChange(GetIgnoreProgramChange());
}

void ug_patch_parameter::DeclareMidiPlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&NullMidiInput(), "MIDI In", DR_IN, PT_MIDI, "0", "", kPatchMidiPlugFlags, "");
  declarations.emplace_back(&NullMidiOutput(), "MIDI Out", DR_OUT, PT_MIDI, "", "", kPatchMidiPlugFlags, "");
}
