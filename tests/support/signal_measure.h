// Measuring helpers for recorded signals: level, frequency, the component at one frequency,
// the response between two signals, and scans for denormals and non-finite samples. Give them
// a settled stretch (leave out the start-up) of at least ten periods of the frequency asked.
#pragma once

#include <cstddef>
#include <span>

namespace engine_test {

double Rms(std::span<const float> samples);
// The largest magnitude.
float Peak(std::span<const float> samples);
double Mean(std::span<const float> samples);
double ToDecibels(double ratio);

// The frequency of a periodic signal from its rising crossings of its mean, each placed between
// samples by linear interpolation; 0 with fewer than two crossings. Meant for clean signals.
double MeasureFrequency(std::span<const float> samples, double sample_rate);

// The component of the signal at one frequency: samples[n] ~ amplitude * sin(w n + phase), n
// counted from the span's first sample, measured by correlating with a sine and a cosine under a
// Hann window.
struct Tone {
  double amplitude = 0.0;
  double phase = 0.0;  // radians
};
Tone MeasureTone(std::span<const float> samples, double frequency, double sample_rate);

// Output relative to input at one frequency: the gain (a ratio) and the phase shift in
// (-pi, pi] (negative: the output lags). The two spans cover the same samples.
struct Response {
  double gain = 0.0;
  double phase = 0.0;
  double GainDb() const;
};
Response MeasureResponse(std::span<const float> input, std::span<const float> output,
                         double frequency, double sample_rate);

std::size_t CountDenormals(std::span<const float> samples);
std::size_t CountNonFinite(std::span<const float> samples);

}  // namespace engine_test
