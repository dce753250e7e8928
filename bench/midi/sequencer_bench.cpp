// What a bar boundary costs the sequencer on the audio thread: the fullest drum pattern (32
// steps of every row) built into a bar.
#include <benchmark/benchmark.h>

#include "modules/midi/drum_seq.h"

namespace {

void BM_BuildFullestDrumPattern(benchmark::State& state) {
  CDrumSeq drums;
  drums.SetPattern(0);
  drums.SetStepCount(CPattSeq::kMaxSteps);
  for (int row = 0; row < CDrumSeq::kRowCount; ++row) {
    drums.SelectRow(row);
    for (int step = 0; step < CPattSeq::kMaxSteps; ++step) drums.SetStepBit(step, true);
  }
  MidiBar bar;
  for (auto _ : state) {
    bar.Clear();
    drums.BuildPatternEvents(0, bar);
    benchmark::DoNotOptimize(bar.GetEvents().data());
  }
  state.counters["events"] = static_cast<double>(bar.GetEvents().size());
}
BENCHMARK(BM_BuildFullestDrumPattern);

}  // namespace
