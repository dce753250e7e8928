// "SV Filter": a two-integrator state-variable filter with low-pass, high-pass, band-pass and
// band-reject outputs. Its frequency coefficient is limited by a curve of the resonance that
// keeps the loop stable. With only "Low Pass" or only "Hi Pass" connected it runs a cheaper
// routine that writes that output alone. On a constant input it settles to a constant output and
// sleeps. While the pitch or the resonance streams, the same loop runs in the state-variable form
// of trapezoidal integrators, whose state stays bounded however fast the coefficients move.
#pragma once

#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "modules/signal/trapezoidal_svf.h"

class ug_filter_sv : public ug_base {
 public:
  enum Plug { kSignal, kPitch, kResonance, kLowPass, kHiPass, kBandPass, kBandReject, kFreqScale };
  enum FreqScale : short { kVoltPerOctave, kVoltPerKilohertz };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_filter_sv>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  float GetLowState() const { return low_; }
  float GetBandState() const { return band_; }
  float GetCoefficient() const { return f_; }
  float GetDamping() const { return q_; }
  float GetCoefficientLimit() const { return fmax_; }
  bool IsSettled() const { return settled_; }

 private:
  // Which outputs a routine writes.
  enum class Outputs { kAll, kLowPass, kHighPass };
  // The loop of coefficient f and damping q in the bounded form: its state update, and the
  // weights that make its outputs those of the loop.
  struct BoundedLoop {
    TrapezoidalSvf::Coefficients svf;
    double g_squared;
    double high_weight;
    double band_weight;
  };
  static BoundedLoop BoundedLoopOf(float f, float q);

  // The coefficient of a pitch sample, before the resonance's limit.
  float PitchCoefficient(float pitch) const;
  float LimitedCoefficient(float pitch, float limit) const;
  float DampingOf(float resonance) const;
  float LimitOf(float resonance) const;
  void ChooseRoutine();
  void SettleCheck();
  void StartAtSignal();
  // The bounded form takes on from the loop's state: its output with no input is the loop's.
  void CarryStateIntoBoundedLoop();
  void GeneralRoutine(int offset, int count);
  void LowPassRoutine(int offset, int count);
  void HighPassRoutine(int offset, int count);
  template <Outputs kOutputs>
  void StreamingControlsRoutine(int offset, int count);
  void StaticRoutine(int offset, int count);
  float Current(const float* input) const { return input[GetSamplePosition()]; }
  bool IsStreaming(Plug plug) const { return GetPlugState(plug) == ST_RUN; }

  // The loop's state; the streaming routine keeps it too, as its last band and low outputs.
  float band_ = 0.0f;
  float low_ = 0.0f;
  TrapezoidalSvf bounded_;
  bool bounded_runs_ = false;  // the streaming routine runs
  const float* cutoff_ = nullptr;           // "ug_filter_sv Cutoff"
  const float* resonance_limit_ = nullptr;  // "ug_filter_sv Resonance Limit"
  float fmax_ = 0.78f;
  short freq_scale_ = kVoltPerOctave;
  bool low_pass_only_ = false;
  bool high_pass_only_ = false;
  float f_ = 0.0f;
  float q_ = 2.0f;
  float sample_rate_ = 44100.0f;
  float* signal_ = nullptr;
  float* pitch_ = nullptr;
  float* resonance_ = nullptr;
  float* low_pass_ = nullptr;
  float* high_pass_ = nullptr;
  float* band_pass_ = nullptr;
  float* band_reject_ = nullptr;
  bool settled_ = true;
};
