/*
 * Follows the level of an input and reports it on a timer. The chosen response sets a process
 * routine and its coefficients; that routine updates the follower, and ReportLevel reads it once a
 * period, publishes a changed value and schedules itself again. HandlePlugState restarts that
 * chain after it has stopped, and timer_running_ keeps it to a single chain.
 */
#include "modules/ui/ug_param_float_out.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/connector.h"
#include "engine/midi_buffers.h"
#include "engine/ov_audio_master.h"
#include "modules/signal/denormal_guard.h"
#include "registry/module_class_binding.h"

OV_ENGINE_CLASS(ug_param_float_out);

namespace {

constexpr int kMidiPlugFlags = 0x100;
constexpr float kLeastChange = 1e-8f;
constexpr float kFirstLevel = -1000.0f;  // no level is this far off: the first report publishes
constexpr double kMeanSquareCutoff = 100.0;  // Hz
constexpr double kRateOffset = 0.03;

// The one-pole coefficient of the time constant, in seconds.
float Pole(double seconds, double sample_rate) { return static_cast<float>(std::exp(-1.0 / (seconds * sample_rate))); }

}  // namespace

ug_param_float_out::ug_param_float_out() { SetFlags(GetFlags() | ug_flags::kDisplayOnly | ug_flags::kVoiceBarrier); }

void ug_param_float_out::DeclarePlugs(std::vector<InterfaceObject>& declarations) {
  declarations.emplace_back(nullptr, "Signal in", DR_IN, PT_AUDIO, "0", "", 0x200, "Input signal", &in_);
  declarations.emplace_back(&NullMidiInput(), "MIDI In", DR_IN, PT_MIDI, "0", "", kMidiPlugFlags, "");
  declarations.emplace_back(&NullMidiOutput(), "MIDI Out", DR_OUT, PT_MIDI, "", "", kMidiPlugFlags, "");
  // The order must match the Response enum, as the stored number is compared with it: the default
  // 4 is DC (Fast).
  declarations.emplace_back(&response_, "Response", DR_PARAMETER, PT_ENUM, "4",
                            "VU,PPM,Peak,HeadRoom, DC (Fast), DC Average", 0, "");
  declarations.emplace_back(&update_rate_, "Update Rate", DR_PARAMETER, PT_ENUM, "10",
                            "1 Hz=1,5 Hz=5,10 Hz=10,20 Hz=20,40 Hz=40", 0, "");
}

void ug_param_float_out::Open() {
  ug_base::Open();
  SetupResponse();
  SetPeriod();
  level_.store(kFirstLevel, std::memory_order_relaxed);
  ScheduleCall(GetSampleClock(), &ug_param_float_out::ReportLevel);
  timer_running_ = true;
  const double sample_rate = GetAudioMaster()->GetSampleRate();
  mean_square_coefficient_ = static_cast<float>(std::exp(-2.0 * std::numbers::pi * kMeanSquareCutoff / sample_rate));
}

void ug_param_float_out::HandlePlugState(sample_clock, connector& from, state_type state) {
  Resume();
  if (Feeds(from, kResponse)) {
    SetupResponse();
  } else if (Feeds(from, kUpdateRate)) {
    SetPeriod();
  } else if (!Feeds(from, kSignalIn) || state == ST_STOP) {
    return;
  }
  // A new response or rate reports anew, as a changed input does, until it settles again.
  SetProcessRoutine(routine_);
  // A chain still running picks up the change at its next report; scheduling here as well would
  // give two chains.
  if (!timer_running_) {
    ScheduleCallAfter(period_, &ug_param_float_out::ReportLevel);
    timer_running_ = true;
  }
  settled_ = false;
}

void ug_param_float_out::SetupResponse() {
  const double fs = GetAudioMaster()->GetSampleRate();
  // Coefficients near 1 move slowly: Pole(0.1, fs) at 48000 Hz is exp(-1/4800), about 0.9998. An
  // attack of 0 makes the follower jump to a higher peak within one sample.
  switch (response_) {
    case kVu:
      attack_ = release_ = Pole(0.1, fs);
      break;
    case kPpm:
    case kDcAverage:
      attack_ = Pole(0.017, fs);
      release_ = Pole(0.65, fs);
      break;
    default:  // Peak, HeadRoom and DC (Fast), and what is none of the six
      attack_ = 0.0f;
      release_ = Pole(0.03, fs);
      break;
  }
  switch (response_) {
    case kPeak:
    case kHeadRoom: routine_ = &ug_param_float_out::ProcessPeak; break;
    // ReportLevel reads the input sample itself for this response, so nothing has to run between
    // reports.
    case kDcFast: routine_ = &ug_param_float_out::EmptyRoutine; break;
    case kDcAverage: routine_ = &ug_param_float_out::ProcessAverage; break;
    default: routine_ = &ug_param_float_out::ProcessMeanSquare; break;
  }
  SetProcessRoutine(routine_);
}

void ug_param_float_out::SetPeriod() {
  // A rate below 1 Hz, or a negative one, would schedule reports in the past without end.
  const double rate = std::max<double>(update_rate_, 1.0);
  // At 48000 Hz and a rate of 10 this is 48000 / 10.03, cut to 4785 samples. The floor of 1 keeps
  // each report later than the last.
  period_ = std::max(1, static_cast<int>(GetAudioMaster()->GetSampleRate() / (rate + kRateOffset)));
}

void ug_param_float_out::ReportLevel() {
  float value = follower_;
  if (response_ == kHeadRoom) {
    value = 1.0f - follower_;
  } else if (response_ == kDcFast) {
    value = GetPlugSample(kSignalIn);
  }
  if (std::isfinite(value) && std::fabs(GetLevel() - value) >= kLeastChange) {
    level_.store(value, std::memory_order_relaxed);
    settled_ = false;
    RequestGuiUpdate();
  }
  if (settled_) {
    timer_running_ = false;
    SetProcessRoutine(&ug_base::SleepRoutine);
  } else {
    SetProcessRoutine(routine_);
    ScheduleCallAfter(period_, &ug_param_float_out::ReportLevel);
  }
  // Takes effect at the next report: the timer stops only if the period after this one brings no
  // new value. If the follower is still falling, that report clears the flag, publishes and
  // carries on.
  if (GetPlugState(kSignalIn) != ST_RUN) settled_ = true;
}

template <class Step>
void ug_param_float_out::Follow(int offset, int count, Step step) {
  const float* in = in_ + offset;
  const float* const end = in + count;
  for (; end - in >= 4; in += 4) {
    step(in[0]);
    step(in[1]);
    step(in[2]);
    step(in[3]);
  }
  for (; in != end; ++in) step(*in);
}

void ug_param_float_out::KeepFinite() {
  // The followers feed their old value back, so a NaN would otherwise stay for good. Both values
  // restart even where only one is bad.
  if (!std::isfinite(follower_) || !std::isfinite(mean_square_)) follower_ = mean_square_ = 0.0f;
}

void ug_param_float_out::ProcessMeanSquare(int offset, int count) {
  float follower = follower_;
  float mean_square = mean_square_;
  const float c = mean_square_coefficient_;
  const float attack = attack_;
  const float release = release_;
  Follow(offset, count, [&](float x) {
    const float square = x * x;
    // A blend of two values that are not negative, so the root below is real. At 48000 Hz c is
    // about 0.987: a sample of 1 after silence gives 0.013, and a root of about 0.114.
    mean_square = Flushed(square + c * (mean_square - square));
    const float rms = std::sqrt(mean_square);
    follower = Flushed(rms + (follower - rms) * (follower < rms ? attack : release));
  });
  follower_ = follower;
  mean_square_ = mean_square;
  KeepFinite();
}

void ug_param_float_out::ProcessPeak(int offset, int count) {
  float follower = follower_;
  const float attack = attack_;
  const float release = release_;
  Follow(offset, count, [&](float x) {
    const float peak = std::fabs(x);
    // With an attack of 0, a follower at 0.2 that meets a peak of 0.5 becomes 0.5; a lower peak
    // lets it fall by the release coefficient.
    follower = Flushed(peak + (follower - peak) * (follower < peak ? attack : release));
  });
  follower_ = follower;
  KeepFinite();
}

void ug_param_float_out::ProcessAverage(int offset, int count) {
  float follower = follower_;
  const float release = release_;
  // The sign is kept, so positive and negative swings cancel, and the release coefficient serves
  // both directions.
  Follow(offset, count, [&](float x) { follower = Flushed(x + (follower - x) * release); });
  follower_ = follower;
  KeepFinite();
}
