/*
 * Renders the ladder filter's answer to a tiny impulse at a given rate and at that rate's
 * reference, and reduces the two to one figure. The ring is compared by the frequency measured at
 * the end of the output, and the small-signal response by a Fourier sum over the impulse response
 * at a few frequencies around the cutoff. Both renderings get the same control values.
 */
#include "ladder_rate_measure.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <span>

#include "modules/signal/ug_filter_biquad.h"

namespace signal_test::ladder {

namespace {

constexpr float kImpulse = 0.0001f;  // 1 mV: far below the clip

// The output after an impulse, a quarter of a second long, divided by the impulse.
std::vector<float> ImpulseResponse(const Values& values, float rate) {
  std::vector<float> input(static_cast<std::size_t>(rate / 4), 0.0f);
  input[0] = kImpulse;
  std::vector<float> out = Filtered<ug_filter_biquad>(input, values, rate);
  for (float& v : out) v /= kImpulse;
  return out;
}

double GainDb(const std::vector<float>& response, double frequency, float rate) {
  std::complex<double> sum = 0.0;
  const double w = 2.0 * std::numbers::pi * frequency / rate;
  // Summing at one chosen frequency, not over a whole transform, allows frequencies that fall
  // between bins.
  for (std::size_t n = 0; n < response.size(); ++n) {
    sum += static_cast<double>(response[n]) * std::polar(1.0, -w * static_cast<double>(n));
  }
  return 20.0 * std::log10(std::abs(sum));
}

double Ring(const Values& values, float rate) {
  std::vector<float> input(static_cast<std::size_t>(rate / 2), 0.0f);
  input[0] = kImpulse;
  const std::vector<float> out = Filtered<ug_filter_biquad>(input, values, rate);
  // Only the last eighth of the half second is measured, which leaves the onset out. The patch
  // must still be ringing by then.
  const auto tail = static_cast<std::ptrdiff_t>(rate / 8);
  return engine_test::MeasureFrequency(std::span<const float>(out.end() - tail, out.end()), rate);
}

}  // namespace

float ReferenceOf(float rate) {
  const auto distance = [rate](double reference) {
    const double octaves = std::log2(rate / reference);
    // Whole octaves drop out: 96 kHz is exactly one octave from 48 kHz but 1.12 from 44.1 kHz, so
    // it gets 48 kHz. A tie goes to 44.1 kHz.
    return std::fabs(octaves - std::round(octaves));
  };
  return distance(44100.0) <= distance(48000.0) ? 44100.0f : 48000.0f;
}

std::string OctavePitch(double cutoff) {
  char text[32];
  // 440 Hz is 5 V, so 880 Hz gives "6.000000".
  std::snprintf(text, sizeof text, "%.6f", 5.0 + std::log2(cutoff / 440.0));
  return text;
}

double RingCents(const Values& values, float rate) {
  return 1200.0 * std::log2(Ring(values, rate) / Ring(values, ReferenceOf(rate)));
}

double MostGainDifference(const Values& values, float rate, double cutoff, double most_share) {
  const float reference = ReferenceOf(rate);
  const std::vector<float> here = ImpulseResponse(values, rate);
  const std::vector<float> there = ImpulseResponse(values, reference);
  double most = 0.0;
  for (const double share : {0.25, 0.5, 0.71, 1.0, 1.41, 2.0}) {
    const double frequency = share * cutoff;
    // With a 10 kHz cutoff at 88.2 kHz the limit is 0.42 * 44100 = 18522 Hz, so the share 2.0 is
    // left out. If all shares are left out, the result is 0.
    if (share > most_share || frequency > 0.42 * std::min(rate, reference)) continue;
    const double expected = GainDb(there, frequency, reference);
    if (expected < -40.0) continue;
    most = std::max(most, std::fabs(GainDb(here, frequency, rate) - expected));
  }
  return most;
}

}  // namespace signal_test::ladder
