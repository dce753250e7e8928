/*
 * Registers three retired module types and declares the plugs that older patches connect to. The
 * types share the Open of ug_obsolete, which shows the notice, and differ in their plug lists.
 * Names, types and order of the plugs are what a patch relies on, so they should stay as they are.
 */
#include "modules/signal/ug_obsolete.h"

#include <string>

#include "engine/midi_controller_list.h"
#include "modules/midi/ug_midi_device.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_obs_USwitch_v1);
OV_ENGINE_CLASS(ug_obs_USwitch2_v1);
OV_ENGINE_CLASS(ug_obs_UPushButton);

namespace {

// Enum values count from 0, so the default "0" is the entry 1 and choice_ runs from 0 to 3.
constexpr const char* kChoices = "1,2,3,4";

}  // namespace

void ug_obsolete::Open() {
  ug_base::Open();
  // Shown per module: a patch with three of them makes this call three times.
  ShowMessage(" This patch contains an obsolete module, it will be disabled");
}

void ug_obs_USwitch_v1::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&choice_, "Choice", DR_IN, PT_ENUM, "0", kChoices, 0x1, "");
  // The audio plugs get no buffer pointer, as no code here reads or writes their samples.
  declarations.emplace_back(nullptr, "Input", DR_IN, PT_AUDIO, "", "", 0x200, "");
  for (const char* name : {"Output 1", "Output 2", "Output 3", "Output 4"}) {
    declarations.emplace_back(nullptr, name, DR_OUT, PT_AUDIO, "", "", 0, "");
  }
}

// The mirror of the first switch: the four numbered plugs, 1 to 4 after Choice at 0, are inputs
// here, and the single output comes last.
void ug_obs_USwitch2_v1::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&choice_, "Choice", DR_IN, PT_ENUM, "0", kChoices, 0x1, "");
  for (const char* name : {"Input 1", "Input 2", "Input 3", "Input 4"}) {
    declarations.emplace_back(nullptr, name, DR_IN, PT_AUDIO, "", "", 0x200, "");
  }
  declarations.emplace_back(nullptr, "Output", DR_OUT, PT_AUDIO, "", "", 0, "");
}

// The defaults given for the bound settings match the members' initial values, such as -1 for the
// channel and 11 for the controller; keep the two in step.
void ug_obs_UPushButton::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&channel_, "Channel", DR_IN, PT_ENUM, "-1", kMidiChannelList, 0x3, "MIDI Channel");
  declarations.emplace_back(&midi_in_, "MIDI In", DR_IN, PT_MIDI, "0", "", 0,
                            "Use this to automate the control from a MIDI sequence");
  declarations.emplace_back(&midi_out_, "MIDI Out", DR_OUT, PT_MIDI, "", "", 0,
                            "Sends MIDI controller messages when control is changed");
  declarations.emplace_back(&controller_, "MIDI Controller ID", DR_PARAMETER, PT_ENUM, "11",
                            std::string(midi_controllers::kListText), 0x1,
                            "Sets which MIDI controller this sends/responds to");
  declarations.emplace_back(&ignore_program_change_, "Ignore Program Change", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Prevents this control responding to patch changes from 'Patch Select' module");
  declarations.emplace_back(&nrpn_, "MIDI NRPN", DR_PARAMETER, PT_ENUM, "0", "range 0,16255", 0,
                            "Used with Controller 99 and 101 to provide user definable controllers");
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(nullptr, "Inverse Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  // Lo Value and Hi Value bind no member, so their settings exist just as plugs.
  declarations.emplace_back(nullptr, "Lo Value", DR_PARAMETER, PT_AUDIO, "0", "", 0, "");
  declarations.emplace_back(nullptr, "Hi Value", DR_PARAMETER, PT_AUDIO, "10", "", 0, "");
  declarations.emplace_back(&toggle_, "Toggle", DR_PARAMETER, PT_BOOL, "0", "", 0, "One click for ON one for OFF");
}
