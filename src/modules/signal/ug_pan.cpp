/*
 * Scales one audio input by a left and a right gain, each the product of a volume gain and a
 * fade-law gain for the pan position. Plug state changes refresh the stored gains and pick the
 * process routine: gains per sample while pan or volume streams, stored gains otherwise, and a
 * stored-gain variant that counts down to sleep once the outputs no longer run. The curve pointers
 * are null until Open sets them, so gains must not be computed before it.
 */
#include "modules/signal/ug_pan.h"

#include <algorithm>

#include "engine/block_loops.h"
#include "engine/connector.h"
#include "modules/signal/level_curves.h"
#include "modules/signal/silenced_hold.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_pan);

void ug_pan::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Input", DR_IN, PT_AUDIO, "0", "", 0x200, "Audio signal input", &input_);
  declarations.emplace_back(nullptr, "Pan", DR_IN, PT_AUDIO, "0", "5,-5,5,-5", 1, "-5V = Left, +5V = Right", &pan_);
  declarations.emplace_back(nullptr, "Left Out", DR_OUT, PT_AUDIO, "5", "", 0, "", &left_);
  declarations.emplace_back(nullptr, "Right Out", DR_OUT, PT_AUDIO, "5", "", 0, "", &right_);
  declarations.emplace_back(nullptr, "Volume", DR_IN, PT_AUDIO, "8", "", 1,
                            "Controls the Volume of the input signal. 10 V = original volume, 0 V = silence",
                            &volume_);
  declarations.emplace_back(&fade_law_, "Fade Law", DR_PARAMETER, PT_ENUM, "1",
                            "Equal Intensity (0dB), Equal Power(+3dB), Sqr Root", 0,
                            "Chooses different cross fade laws");
}

void ug_pan::Open() {
  equal_power_curve_ = &GetEqualPowerCurve(*this);
  sin_curve_ = &GetSinEqualPowerCurve(*this);
  db_curve_ = &GetDbCurve(*this);
  ChooseLawTable();
  ug_base::Open();
}

// Equal power takes the sine curve and the square root law takes equal_power_curve_. Equal
// intensity gets a table here too, but LawGain returns the share without reading it.
void ug_pan::ChooseLawTable() { law_table_ = fade_law_ == kEqualPower ? sin_curve_ : equal_power_curve_; }

// 10 V is 1.0 in sample units, so a pan of 2.5 V arrives as 0.25 and gives a left share of 0.25.
// The clamp keeps both this share and its complement within 0 to 1 when the pan goes beyond 5 V
// either way.
float ug_pan::ShareOf(float pan) { return std::clamp(0.5f - pan, 0.0f, 1.0f); }

float ug_pan::VolumeGain(float volume) const {
  return volume <= 1.0f ? db_curve_->Interpolate(volume) : DecibelGain(volume);
}

void ug_pan::HandlePlugState(sample_clock time, connector& from, state_type state) {
  const UPlug& plug = from.GetDestination();
  if (&plug == GetPlug(kFadeLaw)) ChooseLawTable();
  const bool gain_plug = &plug == GetPlug(kVolume) || &plug == GetPlug(kPan) || &plug == GetPlug(kFadeLaw);
  // A streaming plug needs no refresh here, as PannedRoutine works out gains per sample; the
  // stored ones are taken when the plug settles.
  if (gain_plug && state != ST_RUN) {
    const float volume = VolumeGain(Current(volume_));
    const float share = ShareOf(Current(pan_));
    left_gain_ = LawGain(share) * volume;
    right_gain_ = LawGain(1.0f - share) * volume;
  }
  state_type out_state = std::max({GetPlugState(kInput), GetPlugState(kPan), GetPlugState(kVolume)});
  // An input resting at 0 V gives the same output whatever the gains do, so moving controls need
  // not keep the outputs running. The same goes for a resting volume of 0 under a running input.
  if (!IsStreaming(kInput) && Current(input_) == 0.0f) out_state = ST_STATIC;
  silent_ = !IsStreaming(kVolume) && Current(volume_) == 0.0f;
  if (silent_) out_state = ST_STATIC;
  if (out_state < ST_RUN) {
    SetProcessRoutine(&ug_pan::StoredGainTowardSleep);
    ResetSleepCounter();
  } else if (IsStreaming(kPan) || IsStreaming(kVolume)) {
    SetProcessRoutine(&ug_pan::PannedRoutine);
  } else {
    SetProcessRoutine(&ug_pan::StoredGainRoutine);
  }
  SetPlugState(kLeftOut, time, out_state);
  SetPlugState(kRightOut, time, out_state);
}

void ug_pan::PannedRoutine(int offset, int count) {
  for (int i = offset; i < offset + count; ++i) {
    const float volume = VolumeGain(volume_[i]);
    const float share = ShareOf(pan_[i]);
    // Equal intensity needs no table and leaves the stored gains as they were; the other laws
    // leave the gains of the last sample in them.
    if (fade_law_ == kEqualIntensity) {
      left_[i] = volume * share * input_[i];
      right_[i] = volume * (1.0f - share) * input_[i];
    } else {
      left_gain_ = LawGain(share) * volume;
      right_gain_ = LawGain(1.0f - share) * volume;
      left_[i] = left_gain_ * input_[i];
      right_[i] = right_gain_ * input_[i];
    }
  }
}

void ug_pan::StoredGainRoutine(int offset, int count) {
  block_loops::Scale(left_ + offset, input_ + offset, left_gain_, count);
  block_loops::Scale(right_ + offset, input_ + offset, right_gain_, count);
}

void ug_pan::StoredGainTowardSleep(int offset, int count) {
  StoredGainRoutine(offset, count);
  // An infinite input times a gain of 0 is NaN, so at zero volume the scaled outputs still pass
  // through SilencedHold, in place and therefore after the scaling.
  if (silent_) {
    for (float* out : {left_, right_}) std::transform(out + offset, out + offset + count, out + offset, SilencedHold);
  }
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ <= 0) SetProcessRoutine(&ug_base::SleepRoutine);
}
