/*
 * A change of value sets up a step or a ramp, and Process then writes it span by span. value_
 * follows the last sample written, so a change in mid-ramp starts from where the output stands.
 * countdown_ holds how many samples of the constant are still to be written: it is set to a
 * sub-block on attaching, on a change and at a ramp's end, and once it is used up Process writes
 * nothing.
 */
#include "engine/smart_output.h"

#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"
#include "engine/uplug.h"
#include "engine/usamp_block.h"

smart_output::smart_output(int mode, int default_ramp_length)
    : default_length_(default_ramp_length), mode_(mode) {}

int smart_output::SubBlockSize() const {
  return plug_ != nullptr ? plug_->GetOwner().GetAudioMaster()->GetSubBlockSize() : 0;
}

void smart_output::Attach(UPlug* plug) {
  plug_ = plug != nullptr && plug->GetSampleBlock() != nullptr ? plug : nullptr;
  countdown_ = SubBlockSize();
}

void smart_output::SetValue(sample_clock time, float value) { RampTo(time, value, default_length_); }

void smart_output::RampTo(sample_clock time, float value, int length) {
  // While a ramp runs, the output already heads for its target; the latest sample is on the way.
  if (value == (ramping_ ? ramp_.target : value_)) return;
  // A length of 0 or less becomes a step, which also keeps the divisions by length below away from
  // 0.
  const int mode = length > 0 ? mode_ : kStep;
  if (mode == kStep) {
    ramping_ = false;  // a step replaces a running ramp
    value_ = value;
    if (plug_ != nullptr) plug_->SetState(time, ST_STATIC);
  } else {
    if (!ramping_) {
      ramping_ = true;
      if (plug_ != nullptr) plug_->SetState(time, ST_RUN);
    }
    const float d = value - value_;
    ramp_.current = value_;
    // RunRamp ends when this falls below 0: a length of 4 starts at 3 and reaches -1 on the fourth
    // sample.
    ramp_.remaining = length - 1;
    ramp_.target = value;
    if (mode == kLinear) {
      ramp_.first = d / static_cast<float>(length);
      ramp_.second = 0.0f;
      ramp_.third = 0.0f;
    } else {
      // D (3t^2 - 2t^3) for t = k/n: zero slope at both ends.
      const float n = static_cast<float>(length);
      const float e = 1.0f / (n * n * n);
      // For d = 1 and n = 4 the differences are 0.15625, 0.1875 and -0.1875, and the samples
      // 0.15625, 0.5, 0.84375 and 1.
      ramp_.first = d * e * (3.0f * n - 2.0f);
      ramp_.second = 6.0f * d * e * (n - 2.0f);
      ramp_.third = -12.0f * d * e;
    }
  }
  countdown_ = SubBlockSize();
}

void smart_output::Process(int start, int count, bool& idle) {
  if (plug_ == nullptr) return;
  if (ramping_) {
    idle = false;
    if (RunRamp(start, count)) {
      ramping_ = false;
      countdown_ = SubBlockSize();
    }
  } else if (countdown_ > 0) {
    plug_->GetSampleBlock()->FillRange(start, count, value_);
    countdown_ -= count;
    idle = false;
  }
}

bool smart_output::RunRamp(int start, int count) {
  float* samples = plug_->GetSamplePtr();
  for (int i = start; i < start + count; ++i) {
    ramp_.current += ramp_.first;
    ramp_.first += ramp_.second;
    ramp_.second += ramp_.third;
    samples[i] = ramp_.current;
    if (--ramp_.remaining < 0) {
      // The sum of differences drifts by rounding; the last sample is the target exactly.
      value_ = ramp_.target;
      const sample_clock at = plug_->GetOwner().GetAudioMaster()->GetLastGridPoint() +
                              static_cast<sample_clock>(i);
      plug_->SetState(at, ST_STOP);
      plug_->GetSampleBlock()->FillRange(i, start + count - i, ramp_.target);
      return true;
    }
  }
  value_ = ramp_.current;
  return false;
}

void smart_output::Refresh() {
  // A hold that has run out stays finished.
  if (countdown_ > 0) countdown_ = SubBlockSize();
}
