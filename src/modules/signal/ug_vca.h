// "VCA": scales a signal by a volume voltage through a decibel, exponential or linear response.
// It runs per voice when "Volume" carries a per-voice signal (the base's test: of its inputs only
// "Volume" takes part in polyphony); a signal from the voices alone is their sum, which one gain
// scales as it would each voice.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "engine/ulookup.h"

class ug_vca : public ug_base {
 public:
  enum Plug { kSignal, kVolume, kOutput, kResponseCurve };
  enum ResponseCurve : short { kDecibel, kExponential, kLinear };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_vca>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // The gain of a volume (sample units, below 0 counting as 0) by the response curve; a curve
  // outside the list acts as Exponential.
  static float Gain(short curve, float volume);

 private:
  void ChooseTable();
  void HeldRoutine(int offset, int count);
  void StaticGainRoutine(int offset, int count);
  void LinearRoutine(int offset, int count);
  void CurveRoutine(int offset, int count);
  float Current(const float* input) const { return input[GetSamplePosition()]; }
  bool IsStreaming(Plug plug) const { return GetPlugState(plug) == ST_RUN; }

  float static_gain_ = 0.0f;
  bool silent_ = false;  // by a volume at silence: the held routine holds no NaN
  short response_curve_ = kExponential;
  const ULookup* exp_curve_ = nullptr;
  const ULookup* db_curve_ = nullptr;
  const ULookup* table_ = nullptr;  // of the curve in use
  float* signal_ = nullptr;
  float* volume_ = nullptr;
  float* out_ = nullptr;
};
