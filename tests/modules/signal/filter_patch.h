// Filters on the engine test bench: white noise, a feed whose stream state follows a script,
// a filter's output for a buffer and its response to a sine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ug_base.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"
#include "support/signal_measure.h"

namespace signal_test {

using Values = std::map<std::string, std::string>;

// Uniform white noise in [-amplitude, amplitude] (sample units), the same for a seed.
std::vector<float> WhiteNoise(std::size_t count, float amplitude, unsigned seed = 1);

// Streams a signal of the engine time and never sleeps, but announces the stream states of its
// script at their times (ST_RUN from the start unless the script says otherwise at 0): a
// constant announced ST_STATIC can stream again later.
class ScriptedFeed : public ug_base {
 public:
  using Signal = engine_test::StreamFeed::Signal;
  struct Change {
    sample_clock time;
    state_type state;
  };

  ScriptedFeed(Signal signal = {}, std::vector<Change> script = {});
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ScriptedFeed>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;
  void Open() override;

 private:
  void Stream(int offset, int count);
  void Announce();

  Signal signal_;
  std::vector<Change> script_;
  std::size_t next_ = 0;
  float* out_ = nullptr;
};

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
