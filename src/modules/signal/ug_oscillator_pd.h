// "Phase Dist Osc": a cosine whose phase is bent through a breakpoint curve of one of eight
// shapes, the bend set per sample by "Modulation Depth"; with "Wave2" the two shapes alternate
// cycle by cycle. A DC tracker takes out the offset the bending leaves.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ug_base.h"

class ug_oscillator_pd : public ug_base {
 public:
  enum Plug { kPitch, kModulationDepth, kAudioOut, kWave1, kWave2, kFreqScale };
  enum Shape : short { kNone = -1, kSaw, kSquare, kPulse, kDoubleSine, kSawPulse, kReso1, kReso2, kReso3 };

  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ug_oscillator_pd>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // Writes the records of "Wave1" and then "Wave2" and restarts the alternation at "Wave1".
  void BuildBreakpoints();
  // By "Freq Scale"; notes whether the pitch is too high for the cosine table.
  std::uint32_t PitchToIncrement(float pitch);
  void ChooseRoutine();

  float GetDcCoefficient() const { return dc_coefficient_; }

 private:
  // x: position in the cycle at zero depth; y: distorted phase; z: shift of x per unit of depth,
  // or in window mode the window's amplitude.
  struct Breakpoint {
    float x;
    float y;
    float z;
  };
  static constexpr int kMostBreakpoints = 18;
  static constexpr int kWaves = 2;

  template <bool kPitchStreams>
  void DistortRoutine(int offset, int count);
  void SilentRoutine(int offset, int count);
  void SilentTrackingRoutine(int offset, int count);
  // The read phase of the cosine for a position in the cycle and a depth (0 .. 0.97).
  float ShapeSample(float position, float depth);
  // Moves on to the next wave when the phase wrapped.
  void NextWave();

  float* pitch_ = nullptr;
  float* depth_ = nullptr;
  float* out_ = nullptr;
  short wave1_ = kSaw;
  short wave2_ = kNone;
  short freq_scale_ = 0;

  const std::int32_t* pitch_table_ = nullptr;
  const float* cosine_ = nullptr;
  std::uint32_t cosine_high_increment_ = 0;
  float sample_rate_ = 44100.0f;
  // Of this module's own rate: engines at other rates may run beside it.
  float dc_coefficient_ = 0.0f;

  std::uint32_t phase_ = 0;
  std::uint32_t increment_ = 0;
  float dc_ = 0.0f;
  bool too_high_ = false;
  std::array<Breakpoint, kMostBreakpoints> breakpoints_{};
  std::array<int, kWaves + 1> wave_start_{};  // the entry after the last wave is 0
  std::array<bool, kWaves> window_mode_{};
  int wave_ = 0;
  int segment_ = 0;
};
