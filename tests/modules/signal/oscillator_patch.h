// Oscillators on the engine test bench, and fixed values for the inputs a test does not feed.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "modules/signal/ug_oscillator2.h"
#include "support/engine_bench.h"

namespace signal_test {

// Every plug of the module that nothing feeds gets a fixed value: the text given for its name,
// else its declared default. Call once the feeds are connected.
void FixInputs(engine_test::EngineBench& bench, ug_base& module,
               const std::map<std::string, std::string>& values = {});

// An oscillator at 44.1 kHz with a probe on its output; the test feeds inputs, then calls Fix.
struct OscillatorPatch {
  explicit OscillatorPatch(engine_test::BenchConfig config = {});
  void Fix(const std::map<std::string, std::string>& values = {});
  // Runs and answers the samples from `from` on.
  std::vector<float> Render(std::int64_t samples, sample_clock from = 0);

  engine_test::EngineBench bench;
  ug_oscillator2& osc;
  engine_test::AudioProbe* out = nullptr;
};

}  // namespace signal_test
