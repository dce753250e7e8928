#include "modules/signal/ug_delay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/signal/denormal_guard.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_delay);

ug_delay::ug_delay(float centre) : centre_(centre) {
  SetProcessRoutine(&ug_delay::LineRoutine<false, false, false>);
}

void ug_delay::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  DeclareDelayPlugs(declarations,
                    {"5", "5,-5,5,-5", "Varies the delay time dynamically ( -5V to +5V )", "0.25"});
}

void ug_delay::DeclareDelayPlugs(std::vector<InterfaceObject>& declarations, const ModulationText& text) {
  declarations.emplace_back(nullptr, "Signal In", DR_IN, PT_AUDIO, "", "", 0x200, "", &signal_in_);
  declarations.emplace_back(nullptr, "Modulation", DR_IN, PT_AUDIO, text.modulation_default, text.modulation_list, 1,
                            text.modulation_description, &modulation_);
  declarations.emplace_back(nullptr, "Signal Out", DR_OUT, PT_AUDIO, "", "", 0, "", &signal_out_);
  declarations.emplace_back(&delay_time_, "Delay Time (secs)", DR_PARAMETER, PT_FLOAT, text.delay_time_default, "", 0,
                            "Max delay time in Seconds. Limited to maximum 10s.");
  declarations.emplace_back(&interpolate_, "Interpolate Output", DR_PARAMETER, PT_BOOL, "0", "", 0,
                            "Provides smoother modulation of delay time, but increases CPU load");
  declarations.emplace_back(nullptr, "Feedback", DR_IN, PT_AUDIO, "0", "10,0,10,0", 1, "", &feedback_);
}

void ug_delay::Open() {
  ug_base::Open();
  SetPlugState(kSignalOut, GetSampleClock(), ST_RUN);
  if (storage_ == nullptr) MakeLine();
}

int ug_delay::LineLengthFor(float sample_rate, float seconds) {
  // Bounded before the conversion: a product past the range of int would not convert.
  const float samples = std::trunc(sample_rate * seconds);
  if (!(samples >= 1.0f)) return 1;  // NaN too
  if (samples > sample_rate * kMaxSeconds) return static_cast<int>(sample_rate) * static_cast<int>(kMaxSeconds);
  return static_cast<int>(samples);
}

// A line that fits into the one held is reused; only a longer one allocates. When that fails
// the old line stays.
void ug_delay::MakeLine() {
  const int length = LineLengthFor(GetAudioMaster()->GetSampleRate(), delay_time_);
  if (length > capacity_) {
    std::unique_ptr<float[]> made(new (std::nothrow) float[static_cast<std::size_t>(length)]);
    if (made == nullptr) {
      ShowMessage("not enough memory for the delay line; it keeps its old length");
      return;
    }
    storage_ = std::move(made);
    capacity_ = length;
    line_ = storage_.get();
  }
  length_ = length;
  std::fill_n(line_, length_, 0.0f);
  write_ = 0;
}

// The read offset D counts from the write position forward, so the delay is N - D samples. A
// position outside the line holds to its ends with no fraction; NaN reads as the top of the
// modulation's range, the longest delay.
void ug_delay::ReadOffsetOf(float modulation, int& offset, float& fraction) const {
  const float position = (centre_ - modulation) * static_cast<float>(length_);
  if (!(position >= 1.0f)) {
    offset = 1;
    fraction = 0.0f;
  } else if (position >= static_cast<float>(length_)) {
    offset = length_;
    fraction = 0.0f;
  } else {
    offset = static_cast<int>(position);
    fraction = position - static_cast<float>(offset);
  }
}

void ug_delay::FixReadOffset() { ReadOffsetOf(Current(modulation_), read_offset_, fraction_); }

void ug_delay::HandlePlugState(sample_clock time, connector& from, state_type) {
  const UPlug& plug = from.GetDestination();
  if (&plug == GetPlug(kDelayTime)) {
    MakeLine();
    FixReadOffset();
  } else if (&plug == GetPlug(kFeedback)) {
    feedback_gain_ = Current(feedback_);
  } else if (&plug == GetPlug(kModulation)) {
    FixReadOffset();
  }
  const Routine chosen = ChosenRoutine();
  SetProcessRoutine(chosen);
  if (&plug == GetPlug(kSignalIn)) {
    samples_until_sleep_ = SilenceBeforeSleep();
    SetPlugState(kSignalOut, time, ST_RUN);
  }
  if (!IsStreaming(kSignalIn)) {
    inner_routine_ = chosen;
    SetProcessRoutine(&ug_delay::SilenceWatch);
  }
}

ug_delay::Routine ug_delay::ChosenRoutine() const {
  const bool modulation = IsStreaming(kModulation);
  const bool feedback = IsStreaming(kFeedback);
  if (interpolate_) {
    if (modulation) {
      return feedback ? &ug_delay::LineRoutine<true, true, true> : &ug_delay::LineRoutine<true, true, false>;
    }
    return feedback ? &ug_delay::LineRoutine<true, false, true> : &ug_delay::LineRoutine<true, false, false>;
  }
  if (modulation) {
    return feedback ? &ug_delay::LineRoutine<false, true, true> : &ug_delay::LineRoutine<false, true, false>;
  }
  return feedback ? &ug_delay::LineRoutine<false, false, true> : &ug_delay::LineRoutine<false, false, false>;
}

template <bool kInterpolate, bool kModulationStreams, bool kFeedbackStreams>
void ug_delay::LineRoutine(int offset, int count) {
  float* const line = line_;
  const int length = length_;
  int write = write_;
  int read_offset = read_offset_;
  float fraction = fraction_;
  float gain = feedback_gain_;
  float last = last_output_;
#pragma GCC unroll 4
  for (int i = offset; i < offset + count; ++i) {
    if constexpr (kModulationStreams) ReadOffsetOf(modulation_[i], read_offset, fraction);
    if constexpr (kFeedbackStreams) gain = feedback_[i];
    line[write] = last * gain + signal_in_[i];
    int read = write + read_offset;
    if (read >= length) read -= length;
    float y = line[read];
    if constexpr (kInterpolate) {
      const int next = read + 1 < length ? read + 1 : 0;
      y = (1.0f - fraction) * y + fraction * line[next];
    }
    y = Flushed(y);  // what recirculates never holds a denormal number
    // A sample that is not finite would recirculate for ever, even with no feedback.
    if (!std::isfinite(y)) y = 0.0f;
    signal_out_[i] = y;
    last = y;
    if (++write == length) write = 0;
  }
  write_ = write;
  last_output_ = last;
}

// A whole line, and never less than a whole output buffer: a line shorter than a sub-block may
// still have sounded at the buffer's start, which the sleeping module would leave there.
int ug_delay::SilenceBeforeSleep() const { return std::max(length_, GetAudioMaster()->GetSubBlockSize()); }

void ug_delay::SilenceWatch(int offset, int count) {
  (this->*inner_routine_)(offset, count);
  const float* const out = signal_out_ + offset;
  if (std::any_of(out, out + count, [](float sample) { return sample != 0.0f; })) {
    samples_until_sleep_ = SilenceBeforeSleep();
    return;
  }
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ > 0) return;
  SetProcessRoutine(&ug_base::SleepRoutine);
  SetPlugState(kSignalOut, GetSampleClock() + static_cast<sample_clock>(count), ST_STATIC);
}
