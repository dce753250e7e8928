/*
 * Measures spans of samples without changing them. Frequency comes from the distance between
 * crossings of the mean, and a response from two tone measurements at the same frequency, dividing
 * their amplitudes and subtracting their phases. Spans too short to measure give zeros instead of
 * a division by zero.
 */
#include "support/signal_measure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine_test {

double Rms(std::span<const float> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (const float x : samples) sum += static_cast<double>(x) * x;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

float Peak(std::span<const float> samples) {
  float peak = 0.0f;
  for (const float x : samples) peak = std::max(peak, std::fabs(x));
  return peak;
}

double Mean(std::span<const float> samples) {
  if (samples.empty()) return 0.0;
  double sum = 0.0;
  for (const float x : samples) sum += x;
  return sum / static_cast<double>(samples.size());
}

// A ratio of 10 gives 20 dB, 0.5 about -6.02 dB, and 0 minus infinity.
double ToDecibels(double ratio) { return 20.0 * std::log10(ratio); }

double MeasureFrequency(std::span<const float> samples, double sample_rate) {
  const double mean = Mean(samples);
  double first = 0.0;
  double last = 0.0;
  int crossings = 0;
  for (std::size_t n = 1; n < samples.size(); ++n) {
    const double before = samples[n - 1] - mean;
    const double now = samples[n] - mean;
    // A sample exactly on the mean counts as above it, so a rise that lands on the mean is counted
    // once.
    if (before >= 0.0 || now < 0.0) continue;
    // With -0.25 at sample 4 and 0.75 at sample 5 the crossing lies at 4 + 0.25 / 1.0 = 4.25.
    const double at = static_cast<double>(n - 1) + (-before) / (now - before);
    if (crossings == 0) first = at;
    last = at;
    ++crossings;
  }
  if (crossings < 2) return 0.0;
  // Crossings enclose one period fewer than their number: 11 of them spanning 1000 samples at
  // 48000 Hz give 10 * 48000 / 1000 = 480 Hz.
  return static_cast<double>(crossings - 1) * sample_rate / (last - first);
}

Tone MeasureTone(std::span<const float> samples, double frequency, double sample_rate) {
  const std::size_t count = samples.size();
  // A single sample would make the window's divisor, count - 1, zero.
  if (count < 2) return {};
  const double w = 2.0 * std::numbers::pi * frequency / sample_rate;
  double weight = 0.0;
  double c = 0.0;
  double s = 0.0;
  for (std::size_t n = 0; n < count; ++n) {
    // The window fades to zero at both ends, so a span that cuts a period short disturbs the
    // result less.
    const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                             static_cast<double>(count - 1));
    const double x = hann * samples[n];
    c += x * std::cos(w * static_cast<double>(n));
    s += x * std::sin(w * static_cast<double>(n));
    // Dividing by the summed weights instead of the count makes up for the level the window takes
    // away.
    weight += hann;
  }
  // A sin(w n + p) = A cos p sin(w n) + A sin p cos(w n): each correlation keeps half of its part.
  return {2.0 * std::hypot(c, s) / weight, std::atan2(c, s)};
}

double Response::GainDb() const { return ToDecibels(gain); }

Response MeasureResponse(std::span<const float> input, std::span<const float> output,
                         double frequency, double sample_rate) {
  const Tone in = MeasureTone(input, frequency, sample_rate);
  const Tone out = MeasureTone(output, frequency, sample_rate);
  // Folds the difference into half a turn either way: 3.0 - (-3.0) = 6.0 becomes about -0.283.
  double phase = std::remainder(out.phase - in.phase, 2.0 * std::numbers::pi);
  // Half a turn can come out with either sign; it is reported as +pi.
  if (phase <= -std::numbers::pi) phase += 2.0 * std::numbers::pi;
  return {in.amplitude > 0.0 ? out.amplitude / in.amplitude : 0.0, phase};
}

std::size_t CountDenormals(std::span<const float> samples) {
  return static_cast<std::size_t>(std::count_if(samples.begin(), samples.end(), [](float x) {
    return std::fpclassify(x) == FP_SUBNORMAL;
  }));
}

std::size_t CountNonFinite(std::span<const float> samples) {
  return static_cast<std::size_t>(
      std::count_if(samples.begin(), samples.end(), [](float x) { return !std::isfinite(x); }));
}

}  // namespace engine_test
