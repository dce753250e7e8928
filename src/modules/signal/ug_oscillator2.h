// "Oscillator": a band-limited wavetable oscillator (sine, saw, ramp, triangle, pulse), white and
// pink noise, hard sync with sub-sample accuracy and an optional 4-sample crossfade, phase
// modulation, and 1 V/octave or 1 V/kHz pitch. Table switches fade over 20 samples.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ug_base.h"
#include "modules/signal/oscillator_pitch.h"
#include "modules/signal/oscillator_wavetables.h"

class ug_oscillator2 : public ug_base {
 public:
  enum PlugIndex {
    kPitch, kPulseWidth, kWaveform, kAudioOut, kSync, kPhaseMod, kFreqScale, kPmDepth,
    kSmoothPeaks, kSyncCrossfade,
  };
  enum Waveform : short { kSine, kSaw, kRamp, kTriangle, kPulse, kWhiteNoise, kPinkNoise };
  static constexpr int kTableCrossfadeSamples = 20;
  static constexpr int kSyncCrossfadeSamples = 4;

  std::unique_ptr<ug_base> CreateObject() const override;
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;
  void HandlePlugState(sample_clock time, connector& from, state_type state) override;

  // The set for the waveform and smoothing; restarts from its richest table.
  void ChooseTableSet();
  // The per-sample routine for the waveform and the stream states of the inputs.
  void ChooseRoutine();
  // Picks the table of the set for an increment (with a semitone of hysteresis) and starts the
  // crossfade to it; does nothing while a table crossfade runs.
  void ChooseTable(std::uint32_t increment);
  // By "Freq Scale": 1 V per octave (5 V = 440 Hz) or 1 V per kHz.
  std::uint32_t PitchToIncrement(float pitch) const {
    return freq_scale_ == 1 ? KilohertzPitchToIncrement(pitch, sample_rate_)
                            : OctavePitchToIncrement(pitch, pitch_table_);
  }

 private:
  using Routine = void (ug_oscillator2::*)(int offset, int count);
  // The basic routines differ in what they read and what streams.
  enum class Shape { kPlain, kNegated, kPulse, kPulseStreamingWidth };

  static Routine BasicRoutine(Shape shape, bool pitch_streams, bool phase_mod_streams);
  template <Shape kShape>
  static constexpr std::array<std::array<Routine, 2>, 2> RoutinesOf();
  // Increments of `count` pitches, by "Freq Scale".
  void PitchesToIncrements(const float* pitch, int count, std::uint32_t* increments) const;
  template <Shape kShape, bool kPitchStreams, bool kPhaseModStreams>
  void Render(int offset, int count);
  void TableCrossfadeRoutine(int offset, int count);
  void SyncRoutine(int offset, int count);
  void SyncCrossfade(int offset, int count);
  void WhiteNoiseRoutine(int offset, int count);
  void PinkNoiseRoutine(int offset, int count);
  void RenderSyncSegment(int offset, int count);

  void StartPhase();
  void UpdatePhaseModOffset();
  // A sync: the phase restarts, `travelled` past its start, less the phase modulation.
  void ResetPhase(std::uint32_t travelled, float phase_mod, float depth);
  Waveform CurrentWaveform() const;
  // The input's value at the module's current sample.
  float Current(const float* input) const { return input[GetSamplePosition()]; }
  bool IsStreaming(PlugIndex plug) const { return GetPlugState(plug) == ST_RUN; }

  // Plug bindings.
  float* pitch_ = nullptr;
  float* pulse_width_ = nullptr;
  float* out_ = nullptr;
  float* sync_ = nullptr;
  float* phase_mod_ = nullptr;
  float* pm_depth_ = nullptr;
  short waveform_ = kSine;
  short freq_scale_ = 0;
  bool smooth_peaks_ = false;
  bool sync_crossfade_on_ = false;

  const OscillatorWavetableSets* sets_ = nullptr;
  const std::int32_t* pitch_table_ = nullptr;
  float sample_rate_ = 0.0f;

  std::uint32_t phase_ = 0;
  std::uint32_t fixed_increment_ = 0;
  std::uint32_t lower_limit_ = 0;
  std::uint32_t upper_limit_ = 0;
  const Uwavetable* current_table_ = nullptr;
  const Uwavetable* target_table_ = nullptr;
  const WavetableSet* table_set_ = nullptr;
  const float* table_data_ = nullptr;
  int table_crossfade_counter_ = 0;
  int sync_crossfade_counter_ = 0;
  // The old wave's weight in the fades, carried across calls.
  float table_crossfade_weight_ = 0.0f;
  float sync_crossfade_weight_ = 0.0f;
  std::uint32_t pulse_offset_ = 0;
  std::uint32_t sync_phase_offset_ = 0;
  // The phase-modulation offset as a phase (the low 32 bits of the product's integer).
  std::uint32_t phase_mod_offset_ = 0;
  bool sync_low_ = false;  // the last Sync value was at or below 0
  float last_sync_sample_ = 0.0f;
  float pink_[6] = {};
  Routine sync_inner_ = nullptr;
  Routine crossfade_inner_ = nullptr;
};
