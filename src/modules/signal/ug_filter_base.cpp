/*
 * Shared groundwork for the filters: plug declarations, conversion from pitch to cutoff, and the
 * way into sleep. Derived classes take the sample rate first, since the cutoff cap and the settle
 * period are computed from it. Once a filter has settled, its static routine calls HoldOutput for
 * each stretch until the sleep counter runs out.
 */
#include "modules/signal/ug_filter_base.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/signal/oscillator_pitch.h"

// 0.01953125 is 10 / 512, so point 0 is 13.75 Hz, point 256 is 440 Hz and point 512 is 14080 Hz.
double OctaveCutoffAtPoint(int i) { return 440.0 * std::exp2(i * 0.01953125 - 5.0); }

void ug_filter_base::DeclareSignalAndPitch(std::vector<InterfaceObject>& declarations, float** signal, float** pitch,
                                           const char* pitch_text) {
  declarations.emplace_back(nullptr, "Signal", DR_IN, PT_AUDIO, "0", "", 0x200, "", signal);
  declarations.emplace_back(nullptr, "Pitch", DR_IN, PT_AUDIO, "5", "", 1, pitch_text, pitch);
}

void ug_filter_base::DeclareOutput(std::vector<InterfaceObject>& declarations, float** output) {
  declarations.emplace_back(nullptr, "Output", DR_OUT, PT_AUDIO, "0", "", 0, "", output);
}

void ug_filter_base::DeclareModeAndBoostCut(std::vector<InterfaceObject>& declarations, short* mode,
                                            float** boost_cut, int added_flags) {
  declarations.emplace_back(mode, "Mode", DR_IN, PT_ENUM, "0", "4 Pole LP", added_flags, "Not used at present");
  declarations.emplace_back(nullptr, "Boost/Cut", DR_IN, PT_AUDIO, "0", "10,-10,10,-10", 1 | added_flags,
                            "For Parametric Filters, +ve = boost, -ve = cut. NOT USED AT PRESENT", boost_cut);
}

void ug_filter_base::DeclareFreqScale(std::vector<InterfaceObject>& declarations, int flags) {
  // The order of the list entries must match enum FreqScale, as the choice is stored in
  // freq_scale_ as a number.
  declarations.emplace_back(&freq_scale_, "Freq Scale", DR_PARAMETER, PT_ENUM, "0", "1 Volt/Octave, 1 Volt/kHz ", flags,
                            "Switches between 1 Volt per Octave or 1 Volt per kHz response.");
}

void ug_filter_base::TakeSampleRate() { sample_rate_ = GetAudioMaster()->GetSampleRate(); }

double ug_filter_base::CutoffOf(float pitch) const {
  const double p = pitch;
  // In octaves 0.5 (5 V) gives 440 Hz and 0.6 gives 880 Hz; per kHz, 0.1 (1 V) gives 1000 Hz.
  if (!PerKilohertz()) return 440.0 * std::exp2(p * 10.0 - 5.0);
  return p > 0.0 ? p * 10000.0 : 0.0;
}

double ug_filter_base::HeldCutoffOf(float pitch) const {
  return std::min(CutoffOf(pitch), kMostCutoff * sample_rate_);
}

bool ug_filter_base::SourceStreams(int plug) const {
  const UPlug* input = GetPlug(plug);
  if (input == nullptr) return false;
  // Looking at the sources too catches a stream whose state change has not reached this input yet.
  return input->GetState() == ST_RUN ||
         std::any_of(input->GetConnectors().begin(), input->GetConnectors().end(),
                     [](const connector* c) { return c->GetSource().GetState() == ST_RUN; });
}

sample_clock ug_filter_base::OneSecond() const { return TruncatedSampleRate(sample_rate_); }

void ug_filter_base::HoldOutput(int output_plug, float* output, float value, int offset, int count) {
  std::fill_n(output + offset, count, value);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ > 0) return;
  // The stop is dated just after the last sample written here, so the whole stretch still counts
  // as running output.
  SetPlugState(output_plug, GetSampleClock() + static_cast<sample_clock>(count), ST_STOP);
  SetProcessRoutine(&ug_base::SleepRoutine);
}
