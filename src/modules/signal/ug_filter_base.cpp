#include "modules/signal/ug_filter_base.h"

#include <algorithm>
#include <cmath>

#include "engine/connector.h"
#include "engine/ov_audio_master.h"
#include "modules/signal/oscillator_pitch.h"

double OctaveCutoffAtPoint(int i) { return 440.0 * std::exp2(i * 0.01953125 - 5.0); }

void ug_filter_base::TakeSampleRate() { sample_rate_ = GetAudioMaster()->GetSampleRate(); }

double ug_filter_base::CutoffOf(float pitch) const {
  const double p = pitch;
  if (!PerKilohertz()) return 440.0 * std::exp2(p * 10.0 - 5.0);
  return p > 0.0 ? p * 10000.0 : 0.0;
}

bool ug_filter_base::IsPlug(const connector& from, int plug) const {
  return &from.GetDestination() == &GetPlug(plug);
}

bool ug_filter_base::SourceStreams(int plug) const {
  const UPlug& input = GetPlug(plug);
  return input.GetState() == ST_RUN ||
         std::any_of(input.GetConnectors().begin(), input.GetConnectors().end(),
                     [](const connector* c) { return c->GetSource().GetState() == ST_RUN; });
}

sample_clock ug_filter_base::OneSecondLater() const {
  return GetSampleClock() + static_cast<sample_clock>(TruncatedSampleRate(sample_rate_));
}

void ug_filter_base::HoldOutput(int output_plug, float* output, float value, int offset, int count) {
  std::fill_n(output + offset, count, value);
  samples_until_sleep_ -= count;
  if (samples_until_sleep_ > 0) return;
  GetPlug(output_plug).SetState(GetSampleClock() + static_cast<sample_clock>(count), ST_STOP);
  SetProcessRoutine(&ug_base::SleepRoutine);
}
