#include "modules/ui/ug_param_enum_in.h"

#include "document/control.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_param_enum_in);

std::unique_ptr<ug_base> ug_param_enum_in::Clone() {
  std::unique_ptr<ug_base> copy = ug_patch_parameter::Clone();
  auto& clone = static_cast<ug_param_enum_in&>(*copy);
  CopySettingsTo(clone);
  const ListChoice::Bounds bounds = GetBounds();
  clone.SetBounds(bounds.lowest, bounds.highest);
  return copy;
}

void ug_param_enum_in::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(&choice_.PlugVariable(), "Choice", DR_OUT, PT_ENUM, "", "", 0,
                            "Connect this to any input needing a list of values");
  DeclareMidiPlugs(declarations);
}

void ug_param_enum_in::Open() {
  ug_control::Open();
  RegisterController();
  SetProcessRoutine(&ug_base::SleepRoutine);
}

void ug_param_enum_in::LoadPatchValue(int program, bool) {
  const auto* control = dynamic_cast<const CControl*>(GetDocument());
  if (control == nullptr) return;
  choice_.Set(control->LoadPatchIntValue(program));
  SetPlugState(kChoice, GetSampleClock(), ST_STATIC);
}

bool ug_param_enum_in::SetValueNormalised(float normalised) {
  if (!choice_.SetNormalised(normalised)) return false;
  Resume();
  SetPlugState(kChoice, GetSampleClock(), ST_STATIC);
  RequestGuiUpdate();
  return true;
}
