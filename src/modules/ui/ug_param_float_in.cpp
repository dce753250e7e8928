/*
 * Turns a stored or incoming value into a signal through one ControlRamp. LoadPatchValue and
 * SetValueNormalised both set the ramp's value and call StartRamp, which hands the work to
 * ProcessOutput until the ramp reports that it is done and the module sleeps. Document values are
 * in volts and are played at a tenth of that, while the bounds stay in volts.
 */
#include "modules/ui/ug_param_float_in.h"

#include "document/control.h"
#include "engine/ov_audio_master.h"
#include "modules/ui/scaled_value.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_param_float_in);

std::unique_ptr<ug_base> ug_param_float_in::Clone() {
  std::unique_ptr<ug_base> copy = ug_patch_parameter::Clone();
  auto& clone = static_cast<ug_param_float_in&>(*copy);
  CopySettingsTo(clone);
  const Bounds bounds = GetBounds();
  clone.SetBounds(bounds.lo, bounds.hi);
  return copy;
}

void ug_param_float_in::Wake(sample_clock time) {
  ug_base::Wake(time);
  ramp_.Refresh();
}

void ug_param_float_in::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  DeclareMidiPlugs(declarations);
}

void ug_param_float_in::Open() {
  ug_control::Open();
  ramp_.Attach(GetPlug(kSignalOut), GetSampleClock());
  SetProcessRoutine(&ug_param_float_in::ProcessOutput);
}

void ug_param_float_in::LoadPatchValue(int program, bool ramp) {
  const auto* control = dynamic_cast<const CControl*>(GetDocument());
  if (control == nullptr) return;
  // 5 V is held as 0.5. Before the engine is open the value is only stored; Open then starts the
  // output from it.
  if (ramp_.SetValue(static_cast<float>(control->LoadPatchFloatValue(program)) * 0.1f) && HasFlag(ug_flags::kOpen)) {
    StartRamp(ramp);
  }
}

bool ug_param_float_in::SetValueNormalised(float normalised) {
  const Bounds bounds = GetBounds();
  if (!ramp_.SetNormalised(bounds.lo, bounds.hi, normalised)) return false;
  // The module may be asleep since its last ramp, so it resumes before StartRamp reads the clock
  // and sets the routine.
  Resume();
  StartRamp(true);
  RequestGuiUpdate();
  return true;
}

std::string ug_param_float_in::GetValueText() const { return ramp_.GetValueText(); }

float ug_param_float_in::GetValueNormalised() const {
  const Bounds bounds = GetBounds();
  return ramp_.GetNormalised(bounds.lo, bounds.hi);
}

float ug_param_float_in::GetStoredNormalised(int program) const {
  const auto* control = dynamic_cast<const CControl*>(GetDocument());
  if (control == nullptr) return GetValueNormalised();
  const Bounds bounds = GetBounds();
  // The document's volts go in unscaled here, since the bounds are volts too.
  return ScaledValue::NormalisedOver(control->LoadPatchFloatValue(program), bounds.lo, bounds.hi);
}

void ug_param_float_in::StartRamp(bool ramp) {
  ramp_.Start(GetSampleClock(), ramp ? ControlRamp::LongRamp(GetAudioMaster()->GetSampleRate()) : 0);
  SetProcessRoutine(&ug_param_float_in::ProcessOutput);
}

void ug_param_float_in::ProcessOutput(int offset, int count) {
  if (ramp_.Process(offset, count)) SetProcessRoutine(&ug_base::SleepRoutine);
}
