/*
 * Copies a list parameter with its settings and bounds, declares its plugs and puts it to sleep as
 * it opens, since it computes no samples.
 */
#include "modules/ui/ug_param_enum_in.h"

#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_param_enum_in);

std::unique_ptr<ug_base> ug_param_enum_in::Clone() {
  std::unique_ptr<ug_base> copy = ug_patch_parameter::Clone();
  auto& clone = static_cast<ug_param_enum_in&>(*copy);
  CopySettingsTo(clone);
  CopyBoundsTo(clone);
  return copy;
}

void ug_param_enum_in::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  // Comes first because the Plug enum numbers "Choice" 0, ahead of the MIDI pair.
  declarations.emplace_back(&ChoiceVariable(), "Choice", DR_OUT, PT_ENUM, "", "", 0,
                            "Connect this to any input needing a list of values");
  DeclareMidiPlugs(declarations);
}

void ug_param_enum_in::Open() {
  ug_control::Open();
  SetProcessRoutine(&ug_base::SleepRoutine);
}
