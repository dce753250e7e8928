#include "modules/ui/ug_slider.h"

#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/ui/ctl_slider.h"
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

void ug_slider::Wake(sample_clock time) {
  ug_base::Wake(time);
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

// The module's own copies of the range and appearance: the document's are the window thread's.
float ug_slider::Snapped(double volts) const {
  return static_cast<float>(Ctl_Slider::SnapToEnds(volts, lo_value_, hi_value_, appearance_)) * 0.1f;
}

// At engine start the first value is loaded before these copies are read: that value, and any
// later one, takes the snap of the button the panel shows.
void ug_slider::HandlePlugState(sample_clock time, connector& from, state_type state) {
  ug_control::HandlePlugState(time, from, state);
  if (!Feeds(from, kLoValue) && !Feeds(from, kHiValue) && !Feeds(from, kAppearance)) return;
  const float value = ramp_.GetValue();
  const float snapped = Snapped(static_cast<double>(value) * 10.0);
  if (snapped != value && ramp_.SetValue(snapped)) StartRamp(false);
}

void ug_slider::LoadPatchValue(int program, bool ramp) {
  const auto* control = dynamic_cast<const CControl*>(GetDocument());
  if (control == nullptr) return;
  if (ramp_.SetValue(Snapped(control->LoadPatchFloatValue(program))) && HasFlag(ug_flags::kOpen)) StartRamp(ramp);
}

bool ug_slider::SetValueNormalised(float normalised) {
  const float volts = lo_value_ + (hi_value_ - lo_value_) * normalised;
  const float value = Snapped(volts);
  if (!std::isfinite(value)) return false;
  if (value == ramp_.GetValue()) {
    // A button that holds that end already takes the value all the same, so that the panel and
    // the host come back to the end it plays.
    if (value == volts * 0.1f) return false;
    RequestGuiUpdate();
    return true;
  }
  ramp_.SetValue(value);
  Resume();
  StartRamp(true);
  RequestGuiUpdate();
  return true;
}

std::string ug_slider::GetValueText() const { return ramp_.GetValueText(); }

float ug_slider::GetValueNormalised() const { return ramp_.GetNormalised(lo_value_, hi_value_); }

float ug_slider::GetStoredNormalised(int program) const {
  const auto* control = dynamic_cast<const CControl*>(GetDocument());
  if (control == nullptr) return GetValueNormalised();
  const double volts = Ctl_Slider::SnapToEnds(control->LoadPatchFloatValue(program), lo_value_, hi_value_, appearance_);
  return Ctl_Slider::NormalisedOf(volts, lo_value_, hi_value_);
}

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
