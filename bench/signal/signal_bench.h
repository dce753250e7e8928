// Helpers of the signal-module benchmarks: a streaming source that copies a table of samples to
// its output, looping (or once, then streaming silence), so that the source costs little beside
// the module measured; a pitch sweep table; and the ns-per-sample counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/ug_base.h"
#include "measure/fixed_blocks.h"

class TableStream : public ug_base {
 public:
  explicit TableStream(std::vector<float> table = {0.0f}, bool loop = true) : table_(std::move(table)), loop_(loop) {}
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<TableStream>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    SetProcessRoutine(&TableStream::Stream);
    GetPlug(0)->SetState(GetSampleClock(), ST_RUN);
  }

 private:
  void Stream(int offset, int count) {
    for (int i = 0; i < count; ++i) {
      if (position_ == table_.size()) {
        out_[offset + i] = 0.0f;
        continue;
      }
      out_[offset + i] = table_[position_];
      if (++position_ == table_.size() && loop_) position_ = 0;
    }
  }
  std::vector<float> table_;
  bool loop_ = true;
  std::size_t position_ = 0;
  float* out_ = nullptr;
};

// One second at the rate of a slow pitch sweep from 3 to 7 V.
inline std::vector<float> PitchSweepTable(float sample_rate) {
  std::vector<float> sweep(static_cast<std::size_t>(sample_rate));
  for (std::size_t t = 0; t < sweep.size(); ++t) {
    sweep[t] = static_cast<float>(0.5 + 0.2 * std::sin(2.0 * std::numbers::pi * static_cast<double>(t) / sample_rate));
  }
  return sweep;
}

// Reports the time per sample of the iterations, each of that many samples per block.
inline void CountPerSample(benchmark::State& state, int samples_per_block) {
  const auto samples = static_cast<double>(state.iterations()) * bench_fixed::BlocksPerIteration() * samples_per_block;
  state.counters["per_sample"] = benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench_fixed::ReportMeasured(state, samples_per_block);
}
