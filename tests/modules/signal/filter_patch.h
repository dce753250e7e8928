// Filters on the engine test bench: white noise, a filter's output for a buffer and its
// response to a sine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "support/scripted_feed.h"
#include "support/signal_measure.h"

namespace signal_test {

using Values = std::map<std::string, std::string>;

// Uniform white noise in [-amplitude, amplitude] (sample units), the same for a seed.
std::vector<float> WhiteNoise(std::size_t count, float amplitude, unsigned seed = 1);

using ScriptedFeed = engine_test::ScriptedFeed;

// The "Output" of a filter of that type fed the samples at "Signal", the other inputs fixed.
template <class Filter>
std::vector<float> Filtered(const std::vector<float>& input, const Values& values = {},
                            float sample_rate = 44100.0f) {
  engine_test::EngineBench bench({.sample_rate = sample_rate});
  auto& filter = bench.Add<Filter>();
  bench.FeedBuffer(filter, "Signal", input);
  FixInputs(bench, filter, values);
  engine_test::AudioProbe& out = bench.Capture(filter, "Output");
  out.Reserve(input.size());
  bench.Run(static_cast<std::int64_t>(input.size()));
  return out.GetSamples();
}

// The response of "Output" to a sine at the frequency (amplitude 0.1: 1 V) at 44.1 kHz.
engine_test::Response SineResponse(const std::vector<float>& sine, const std::vector<float>& output, double frequency);
std::vector<float> Sine(double frequency, std::size_t count, double amplitude = 0.1);

template <class Filter>
engine_test::Response ResponseAt(double frequency, const Values& values = {}, double amplitude = 0.1) {
  const std::vector<float> sine = Sine(frequency, 88200, amplitude);
  return SineResponse(sine, Filtered<Filter>(sine, values), frequency);
}

}  // namespace signal_test
