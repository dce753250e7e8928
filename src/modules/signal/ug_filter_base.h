// What the one-pole, all-pass, ladder and equaliser filters share: the cutoff of a pitch input
// read as 1 V per octave or 1 V per kHz, the denormal guard of their recursive states, the
// settle-check timing and the static output that ends in sleep.
#pragma once

#include <vector>

#include "engine/ug_base.h"
#include "modules/signal/denormal_guard.h"

// The 1 V per octave cutoff at point i of a 514-point curve (point i is i / 512 of 10 V).
double OctaveCutoffAtPoint(int i);

// Calls step(i) for every sample index of the stretch, four to a loop turn.
template <class Step>
inline void UnrolledByFour(int offset, int count, Step step) {
  int i = offset;
  const int end = offset + count;
  for (; i + 4 <= end; i += 4) {
    step(i);
    step(i + 1);
    step(i + 2);
    step(i + 3);
  }
  for (; i < end; ++i) step(i);
}

class ug_filter_base : public ug_base {
 public:
  enum FreqScale : short { kVoltPerOctave, kVoltPerKilohertz };
  // Computed cutoffs are held to this fraction of the sample rate.
  static constexpr double kMostCutoff = 0.495;

  bool IsSettled() const { return settled_; }

 protected:
  static constexpr const char* kSwitchablePitchText =
      "Controls the Filter's 'Cutoff'. 1 Volt per Octave or 1 Volt / kHz switchable";
  static constexpr const char* kEmphasisText = "Emphasises the Cutoff frequency";

  // "Signal" and "Pitch", the first plugs of every filter here.
  static void DeclareSignalAndPitch(std::vector<InterfaceObject>& declarations, float** signal, float** pitch,
                                    const char* pitch_text);
  static void DeclareOutput(std::vector<InterfaceObject>& declarations, float** output);
  // "Mode" and "Boost/Cut" of the ladder and the equaliser, with the flags they add.
  static void DeclareModeAndBoostCut(std::vector<InterfaceObject>& declarations, short* mode, float** boost_cut,
                                     int added_flags);
  // "Freq Scale", the last plug of every filter here.
  void DeclareFreqScale(std::vector<InterfaceObject>& declarations, int flags);
  // Takes the engine's sample rate; call first thing in Open.
  void TakeSampleRate();
  // Any value but 0 reads 1 V per kHz.
  bool PerKilohertz() const { return freq_scale_ != kVoltPerOctave; }
  // The cutoff in Hz of a pitch sample (1.0 = 10 V). A negative frequency (below 0 V in 1 V per
  // kHz) is held at 0: no filter here has a meaning for it.
  double CutoffOf(float pitch) const;
  // The same, held below the Nyquist frequency where the formulas stop working.
  double HeldCutoffOf(float pitch) const;
  float Current(const float* input) const { return input[GetSamplePosition()]; }
  bool IsStreaming(int plug) const { return GetPlugState(plug) == ST_RUN; }
  // The input streams, or what feeds it does (before the input has heard of it).
  bool SourceStreams(int plug) const;
  // The settle checks' period: the rate truncated.
  sample_clock OneSecond() const;
  // The static routine's work: the rest value on the output until one whole sub-block holds it,
  // then the output stops and the module sleeps.
  void HoldOutput(int output_plug, float* output, float value, int offset, int count);

  short freq_scale_ = kVoltPerOctave;
  float sample_rate_ = 44100.0f;
  bool settled_ = true;
};
