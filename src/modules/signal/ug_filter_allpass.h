// "All Pass": a second-order all-pass whose pole angle follows "Pitch" and whose pole radius
// follows "Resonance". Its gain is 1 at every frequency; its phase turns through -180 degrees
// at the cutoff. On a constant input it settles to a constant output and sleeps. While a control
// streams, the same poles run in the state-variable form, whose state stays bounded however
// fast they move.
#pragma once

#include <memory>
#include <vector>

#include "modules/signal/trapezoidal_svf.h"
#include "modules/signal/ug_filter_base.h"

class ULookup;

class ug_filter_allpass : public ug_filter_base {
 public:
  enum Plug { kSignal, kPitch, kResonance, kOutput, kFreqScale };
  struct Coefficients {
    float k1 = 0.0f;
    float k2 = 0.0f;
    // A pole radius of 1 (a cutoff of 0): the filter passes its input.
    bool Passes() const { return k2 >= 1.0f; }
  };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_filter_allpass>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  Coefficients GetCoefficients() const { return coefficients_; }
  float GetFirstState() const { return s1_; }
  float GetSecondState() const { return s2_; }

 private:
  Coefficients CoefficientsOf(float pitch, float resonance) const;
  TrapezoidalSvf::Coefficients BandOf(float pitch, float resonance) const;
  void SetCoefficients(Coefficients coefficients);
  void ChooseRoutine();
  // Each form takes on from the other with the current coefficients: its output with no input
  // is the other's.
  void CarryStatesIntoBand();
  void CarryBandIntoStates();
  void SettleCheck();
  void FixedRoutine(int offset, int count);
  void StreamingControlsRoutine(int offset, int count);
  void PassRoutine(int offset, int count);
  void StaticRoutine(int offset, int count);

  float s1_ = 0.0f;
  float s2_ = 0.0f;
  Coefficients coefficients_;
  TrapezoidalSvf band_state_;
  bool band_runs_ = false;  // the streaming routine runs, and its state is the filter's
  float rest_output_ = 0.0f;
  const ULookup* radius_curve_ = nullptr;  // "ug_filter_allpass A"
  const ULookup* angle_curve_ = nullptr;   // "ug_filter_allpass B"
  float* signal_ = nullptr;
  float* pitch_ = nullptr;
  float* resonance_ = nullptr;
  float* output_ = nullptr;
};
