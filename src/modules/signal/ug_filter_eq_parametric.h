// "Parametric EQ": one peaking band, a second-order filter in direct form I whose centre
// frequency, bandwidth (1 V an octave) and boost or cut (1 V = 10 dB) are voltages. Its gain is 1
// at DC: on a constant input it rings out, then outputs that constant and sleeps. While a control
// streams, the same band runs in the state-variable form, whose state stays bounded however fast
// the coefficients move.
#pragma once

#include <memory>
#include <vector>

#include "modules/signal/trapezoidal_svf.h"
#include "modules/signal/ug_filter_base.h"

class ug_filter_eq_parametric : public ug_filter_base {
 public:
  enum Plug { kSignal, kPitch, kResonance, kOutput, kMode, kBoostCut, kFreqScale };
  // Normalised coefficients; the identity passes the input unchanged.
  struct Coefficients {
    float b0 = 1.0f;
    float b1 = 0.0f;
    float b2 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    bool operator==(const Coefficients&) const = default;
  };
  struct History {
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
  };

  ug_filter_eq_parametric() { settled_ = false; }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_filter_eq_parametric>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  Coefficients GetCoefficients() const { return coefficients_; }
  const History& GetHistory() const { return history_; }

 private:
  // The band in the state-variable form: the output is x + gain x band.
  struct MovingBand {
    TrapezoidalSvf::Coefficients svf;
    double gain = 0.0;
  };

  // The set for the pitch, resonance and boost samples; the current set when that one is not
  // finite.
  Coefficients CoefficientsOf(float pitch, float resonance, float boost) const;
  // The same band for the state-variable form; the current band when that one is not finite.
  MovingBand MovingBandOf(float pitch, float resonance, float boost) const;
  void ChooseRoutine();
  // The state-variable form takes on from the histories: its output with no input is theirs.
  void CarryHistoryIntoBand();
  void StartAtSignal();
  void RestOn(float value);
  void SettleCheck();
  void FixedRoutine(int offset, int count);
  void StreamingControlsRoutine(int offset, int count);
  void StaticRoutine(int offset, int count);

  short mode_ = 0;  // "Mode" is declared for the document only
  History history_;  // also kept by the streaming routine, whose inputs and outputs they are
  Coefficients coefficients_;
  TrapezoidalSvf band_state_;
  MovingBand moving_band_;
  bool band_runs_ = false;  // the streaming routine runs
  float static_value_ = 0.0f;
  float* signal_ = nullptr;
  float* pitch_ = nullptr;
  float* resonance_ = nullptr;
  float* output_ = nullptr;
  float* boost_cut_ = nullptr;
};
