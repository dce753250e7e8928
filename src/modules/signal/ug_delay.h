// "Delay": a delay line with a voltage-controlled read position, feedback and optional linear
// interpolation. "Modulation" -5 V to +5 V moves the read position from no delay to the whole
// line, 0 V reads the middle. The line is allocated when the module opens and when "Delay Time
// (secs)" asks for a longer one, never in the per-sample routines. Once its input stops
// streaming the module runs on until its output has been silent for a whole line (and a whole
// output buffer), then sleeps.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_delay : public ug_base {
 public:
  enum Plug { kSignalIn, kModulation, kSignalOut, kDelayTime, kInterpolate, kFeedback };
  // The longest line, in seconds.
  static constexpr float kMaxSeconds = 10.0f;

  ug_delay() : ug_delay(0.5f) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_delay>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  int GetLineLength() const { return length_; }
  int GetReadOffset() const { return read_offset_; }
  float GetFraction() const { return fraction_; }
  // The line length for a delay time at a sample rate: at least 1, at most 10 seconds.
  static int LineLengthFor(float sample_rate, float seconds);

 protected:
  // What "Delay2" declares differently.
  struct ModulationText {
    const char* modulation_default;
    const char* modulation_list;
    const char* modulation_description;
    const char* delay_time_default;
  };
  // centre: the modulation (1.0 = 10 V) that reads the line's start, with no delay.
  explicit ug_delay(float centre);
  void DeclareDelayPlugs(std::vector<InterfaceObject>& declarations, const ModulationText& text);

 private:
  using Routine = void (ug_delay::*)(int, int);

  void MakeLine();
  void FixReadOffset();
  void ReadOffsetOf(float modulation, int& offset, float& fraction) const;
  Routine ChosenRoutine() const;
  template <bool kInterpolate, bool kModulationStreams, bool kFeedbackStreams>
  void LineRoutine(int offset, int count);
  int SilenceBeforeSleep() const;
  void SilenceWatch(int offset, int count);
  bool IsStreaming(Plug plug) const { return GetPlugState(plug) == ST_RUN; }
  float Current(const float* input) const { return input[GetSamplePosition()]; }

  float delay_time_ = 0.25f;
  float centre_;
  bool interpolate_ = false;
  float fraction_ = 0.0f;
  int write_ = 0;
  int length_ = 1;
  // The heap line once one is allocated; until then (or when the first allocation fails) the
  // single sample below, so that the routines always have a line.
  std::unique_ptr<float[]> storage_;
  int capacity_ = 0;
  float single_sample_ = 0.0f;
  float* line_ = &single_sample_;
  float* signal_in_ = nullptr;
  float* signal_out_ = nullptr;
  float* modulation_ = nullptr;
  float* feedback_ = nullptr;
  int read_offset_ = 1;
  float feedback_gain_ = 0.0f;
  Routine inner_routine_ = nullptr;
  float last_output_ = 0.0f;
};
