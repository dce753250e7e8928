/*
 * Makes repeatable test signals and turns a filter's input and output into its response at one
 * frequency. The generators build a buffer, the caller runs it through a filter, and the
 * measurement then compares the later halves of both buffers.
 */
#include "filter_patch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace signal_test {

std::vector<float> WhiteNoise(std::size_t count, float amplitude, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
  std::vector<float> noise(count);
  for (float& sample : noise) sample = uniform(random);
  return noise;
}

std::vector<float> Sine(double frequency, std::size_t count, double amplitude) {
  std::vector<float> sine(count);
  const double step = 2.0 * std::numbers::pi * frequency / 44100.0;
  for (std::size_t t = 0; t < count; ++t) sine[t] = static_cast<float>(amplitude * std::sin(step * static_cast<double>(t)));
  return sine;
}

engine_test::Response SineResponse(const std::vector<float>& sine, const std::vector<float>& output, double frequency) {
  // The second half, past the filter's start.
  const std::size_t from = sine.size() / 2;
  // Both spans start at the same index, so phase stays comparable; the output must be at least
  // that long.
  const std::span<const float> in(sine.data() + from, sine.size() - from);
  const std::span<const float> out(output.data() + from, output.size() - from);
  return engine_test::MeasureResponse(in, out, frequency, 44100.0);
}

}  // namespace signal_test
