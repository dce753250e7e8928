#include "ladder_rate_measure.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <span>

#include "modules/signal/ug_filter_biquad.h"

namespace signal_test::ladder {

namespace {
constexpr float kImpulse = 0.0001f;  // 1 mV: far below the clip
}

float ReferenceOf(float rate) {
  const auto distance = [rate](double reference) {
    const double octaves = std::log2(rate / reference);
    return std::fabs(octaves - std::round(octaves));
  };
  return distance(44100.0) <= distance(48000.0) ? 44100.0f : 48000.0f;
}

std::string OctavePitch(double cutoff) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", 5.0 + std::log2(cutoff / 440.0));
  return text;
}

double RingCents(double cutoff, float rate) {
  const auto ring = [&](float at) {
    std::vector<float> input(static_cast<std::size_t>(at / 2), 0.0f);
    input[0] = kImpulse;
    const std::vector<float> out = Filtered<ug_filter_biquad>(input, {{"Pitch", OctavePitch(cutoff)}, {"Resonance", "10"}}, at);
    const auto tail = static_cast<std::ptrdiff_t>(at / 8);
    return engine_test::MeasureFrequency(std::span<const float>(out.end() - tail, out.end()), at);
  };
  return 1200.0 * std::log2(ring(rate) / ring(ReferenceOf(rate)));
}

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
  for (std::size_t n = 0; n < response.size(); ++n) sum += static_cast<double>(response[n]) * std::polar(1.0, -w * static_cast<double>(n));
  return 20.0 * std::log10(std::abs(sum));
}

}  // namespace signal_test::ladder
