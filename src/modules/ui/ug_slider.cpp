#include "modules/ui/ug_slider.h"

#include "modules/ui/ctl_slider.h"
#include "engine/ov_audio_master.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_slider);

namespace {

constexpr const char* kSliderAppearanceList =
    "None=-1,Plain Slider, Vert Slider, Horiz Slider, Knob, Button, Button (toggle),Plain Button, "
    "Small Knob, Small Button, Small Button (Toggle)";

// Button, Button (toggle) and Plain Button jump almost at once; the small buttons do not.
bool IsQuickButton(short appearance) { return appearance >= 4 && appearance <= 6; }

constexpr int kQuickRamp = 4;

}  // namespace

ug_slider::ug_slider() { SetFlags(GetFlags() | ug_flags::kNeverSleeps); }

void ug_slider::Wake() {
  ug_base::Wake();
  ramp_.Refresh();
}

void ug_slider::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  ug_control::DeclarePlugs(declarations);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "");
  declarations.emplace_back(&lo_value_, "Lo Value", DR_PARAMETER, PT_FLOAT, "0", "", 0, "Minimum output value");
  declarations.emplace_back(&hi_value_, "Hi Value", DR_PARAMETER, PT_FLOAT, "10", "", 0, "Maximum output value");
  declarations.emplace_back(&appearance_, "Appearance", DR_PARAMETER, PT_ENUM, "1", kSliderAppearanceList, 0,
                            "Sets the appearance of the control");
  declarations.emplace_back(&unused_panel_setting_, "Show Readout", DR_PARAMETER, PT_BOOL, "1", "", 0,
                            "Adds text readout of value");
  declarations.emplace_back(&unused_panel_setting_, "Show Title On Panel", DR_PARAMETER, PT_BOOL, "1", "", 0,
                            "Leaves control's title blank on Control Panel");
}

void ug_slider::Open() {
  ug_control::Open();
  ramp_.Attach(GetPlug(kSignalOut), GetSampleClock());
  SetProcessRoutine(&ug_slider::ProcessOutput);
}

void ug_slider::LoadPatchValue(int program, bool ramp) {
  const auto* control = dynamic_cast<const CControl*>(GetDocument());
  if (control == nullptr) return;
  // The snap with this module's own copies of the plugs: the document's are the window thread's.
  const double value = Ctl_Slider::SnapToEnds(control->LoadPatchFloatValue(program), lo_value_, hi_value_, appearance_);
  if (ramp_.SetValue(static_cast<float>(value) * 0.1f) && HasFlag(ug_flags::kOpen)) StartRamp(ramp);
}

bool ug_slider::SetValueNormalised(float normalised) {
  if (!ramp_.SetNormalised(lo_value_, hi_value_, normalised)) return false;
  Resume();
  StartRamp(true);
  RequestGuiUpdate();
  return true;
}

std::string ug_slider::GetValueText() const { return ramp_.GetValueText(); }

float ug_slider::GetValueNormalised() const { return ramp_.GetNormalised(lo_value_, hi_value_); }

void ug_slider::StartRamp(bool ramp) {
  ramp_.Start(GetSampleClock(), RampLength(ramp));
  SetProcessRoutine(&ug_slider::ProcessOutput);
}

int ug_slider::RampLength(bool ramp) const {
  if (!ramp) return 0;
  if (IsQuickButton(appearance_)) return kQuickRamp;
  return ControlRamp::LongRamp(GetAudioMaster()->GetSampleRate());
}

void ug_slider::ProcessOutput(int offset, int count) {
  if (ramp_.Process(offset, count)) SetProcessRoutine(&ug_base::SleepRoutine);
}
