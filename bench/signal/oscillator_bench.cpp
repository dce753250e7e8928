// Cost per sample of the "Oscillator": a saw with static pitch, and with a pitch that streams
// (converted every sample, tables chosen once per call) from a sweep across several tables.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "modules/signal/ug_oscillator2.h"
#include "oscillator_patch.h"
#include "support/engine_bench.h"

namespace {

constexpr float kRate = 44100.0f;
constexpr int kHostBlock = 256;

// Streams a slow pitch sweep from 3 to 7 V, copied from a table so that the source costs little
// beside the oscillator.
class PitchSweep : public ug_base {
 public:
  PitchSweep() : sweep_(static_cast<std::size_t>(kRate)) {
    for (std::size_t t = 0; t < sweep_.size(); ++t) {
      sweep_[t] = static_cast<float>(0.5 + 0.2 * std::sin(2.0 * std::numbers::pi * static_cast<double>(t) / kRate));
    }
  }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<PitchSweep>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    SetProcessRoutine(&PitchSweep::Stream);
    GetPlug(0).SetState(GetSampleClock(), ST_RUN);
  }

 private:
  void Stream(int offset, int count) {
    for (int i = 0; i < count; ++i) {
      out_[offset + i] = sweep_[position_];
      if (++position_ == sweep_.size()) position_ = 0;
    }
  }
  std::vector<float> sweep_;
  std::size_t position_ = 0;
  float* out_ = nullptr;
};

void Saw(benchmark::State& state, bool streaming_pitch) {
  engine_test::EngineBench bench({.sample_rate = kRate, .host_block_size = kHostBlock});
  ug_oscillator2& osc = bench.Add<ug_oscillator2>();
  if (streaming_pitch) bench.Connect(bench.Add<PitchSweep>(), 0, osc, "Pitch");
  signal_test::FixInputs(bench, osc, {{"Waveform", "1"}, {"Pitch", "5"}});
  bench.Run(static_cast<std::int64_t>(kRate));  // past the start and through the sweep's table changes once
  for (auto _ : state) bench.ProcessHostBlock(kHostBlock);
  const auto samples = static_cast<double>(state.iterations()) * kHostBlock;
  state.counters["per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void SawStaticPitch(benchmark::State& state) { Saw(state, false); }
void SawStreamingPitch(benchmark::State& state) { Saw(state, true); }

BENCHMARK(SawStaticPitch);
BENCHMARK(SawStreamingPitch);

}  // namespace
