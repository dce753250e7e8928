// Oscillators on the engine test bench: fixed values for the inputs a test does not feed, and a
// list-value feed for switching "Waveform" or "Freq Scale" at a chosen sample.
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

// A list-value output that holds its value and changes it at chosen times.
class ListFeed : public ug_base {
 public:
  explicit ListFeed(short value = 0) : value_(value) { SetProcessRoutine(&ug_base::SleepRoutine); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<ListFeed>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override;

  // Once the bench has started; times in increasing order.
  void ChangeAt(sample_clock time, short value);

 private:
  void ApplyNext();

  short value_;
  std::vector<short> pending_;
};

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
