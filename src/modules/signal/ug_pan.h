// "Pan" splits a signal into left and right with a volume and one of three fade laws; "X-Mix"
// mixes two inputs with the same laws. Each runs per voice when a control ("Pan" or "Volume";
// "Mix") carries a per-voice signal (the base's test: of their inputs only the controls take
// part in polyphony); signals from the voices alone are their sums, which fixed gains scale as
// they would each voice.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "engine/ulookup.h"

class ug_pan : public ug_base {
 public:
  enum Plug { kInput, kPan, kLeftOut, kRightOut, kVolume, kFadeLaw };
  enum FadeLaw : short { kEqualIntensity, kEqualPower, kSquareRoot };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_pan>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  float GetLeftGain() const { return left_gain_; }
  float GetRightGain() const { return right_gain_; }

 protected:
  // The left share of a pan (or mix) value: +5 V gives 0, -5 V gives 1.
  static float ShareOf(float pan);
  // The fade law's gain for a share: the share itself for equal intensity, else the law table.
  float LawGain(float share) const {
    return fade_law_ == kEqualIntensity ? share : law_table_->Interpolate(share);
  }
  void ChooseLawTable();
  float Current(const float* input) const { return input[GetSamplePosition()]; }
  bool IsStreaming(int plug) const { return GetPlugState(plug) == ST_RUN; }

  short fade_law_ = kEqualPower;
  const ULookup* law_table_ = nullptr;
  // Pan: the left and right gains; X-Mix: the weights of B and of A.
  float left_gain_ = 0.0f;
  float right_gain_ = 0.0f;
  float* input_ = nullptr;  // X-Mix: "Input A"
  float* pan_ = nullptr;    // X-Mix: "Mix"
  float* left_ = nullptr;   // X-Mix: "Signal Out"
  float* right_ = nullptr;
  float* volume_ = nullptr;

 private:
  // 10 V is unity; above it the decibel law goes on.
  float VolumeGain(float volume) const;
  void PannedRoutine(int offset, int count);
  void StoredGainRoutine(int offset, int count);
  void StoredGainTowardSleep(int offset, int count);

  bool silent_ = false;  // by a volume of 0: what it holds toward sleep is no NaN
  const ULookup* sin_curve_ = nullptr;
  const ULookup* equal_power_curve_ = nullptr;
  const ULookup* db_curve_ = nullptr;
};

// "X-Mix": "Input A" alone at +5 V of "Mix", "Input B" alone at -5 V.
class ug_cross_fade : public ug_pan {
 public:
  enum Plug { kInputA, kInputB, kMix, kSignalOut, kFadeLaw };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_cross_fade>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

 private:
  void SetStaticWeights();
  void MixRoutine(int offset, int count);
  void StaticWeightRoutine(int offset, int count);
  void StaticWeightTowardSleep(int offset, int count);

  float* input_b_ = nullptr;
};
