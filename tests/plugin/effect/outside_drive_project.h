// The project the outside drive gives a copy of the built library: sliders "Control 0" on, each
// 0 to 10 V, the first few out through an output of their own (so that the sound shows what the
// engine plays, volts / 10 = the host value), the first four bound to MIDI controllers 20 to 23
// through a "MIDI Automator"; a "Probe" slider, out through the last output, that no host sets,
// playing program / 16; a "Patch Select" on the host's MIDI whose echo of a program change
// reaches the host. A program change tells the controls before the "Patch Select", or after it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/container.h"
#include "document/control.h"
#include "document/plug.h"
#include "plugin/effect/effect_fixture.h"

namespace outside_host {

inline constexpr int kBoundControls = 4;
inline constexpr int kFirstController = 20;

// The value control i holds in program q of a new instance, 0..1.
inline float InitialValue(int control, int program) {
  return (static_cast<float>((control * 5 + program * 3) % 16) + 0.5f) / 16.0f;
}
inline float ProbeValue(int program) { return static_cast<float>(program % 16) / 16.0f; }

enum class SelectTold { kAfterControls, kFirst };

// Without the probe, the outputs are the heard controls alone.
inline std::vector<std::uint8_t> DriveProject(int controls, int heard, bool probed = true,
                                              SelectTold told = SelectTold::kAfterControls) {
  effect_test::Project project("Outside Drive");
  // The container tells its modules newest first.
  const auto add_select = [&project] { project.ConnectToOutside(project.Add("Patch Select").GetPlug("MIDI In")); };
  if (told == SelectTold::kAfterControls) add_select();
  std::vector<CControl*> sliders;
  const auto slider = [&](const std::string& name, bool out) -> CControl& {
    auto& made = dynamic_cast<CControl&>(project.Add("Slider"));
    if (out) project.ConnectToOutside(made.GetPlug("Signal Out"));
    made.SetName(name);
    made.GetPlug("Lo Value")->SetValueText("0.000");
    made.GetPlug("Hi Value")->SetValueText("10.000");
    return made;
  };
  for (int i = 0; i < controls; ++i) {
    CControl& made = slider("Control " + std::to_string(i), i < heard);
    for (int program = 0; program < CControl::kPatchCount; ++program) {
      made.SetPatchFloatValue(program, 10.0 * InitialValue(i, program));
    }
    if (i < kBoundControls) made.SetMidiController(kFirstController + i);
  }
  CControl& probe = slider("Probe", probed);
  for (int program = 0; program < CControl::kPatchCount; ++program) probe.SetPatchFloatValue(program, 10.0 * ProbeValue(program));
  project.ConnectToOutside(project.Add("MIDI Automator").GetPlug("MIDI In"));
  if (told == SelectTold::kFirst) add_select();
  for (CUG* module : project.Main().Modules()) {
    if (module->GetName() == "Patch Select") project.ConnectToOutside(module->GetPlug("MIDI Out"));
  }
  return project.Bytes();
}

}  // namespace outside_host
