// The fixed-block mode of the engine benchmarks, for counting instructions instead of timing
// (scripts/bench-instructions runs it under callgrind). With --fixed_blocks=N every benchmark runs
// one iteration: its set-up and warm-up, then exactly N blocks inside MeasuredBlocks, the one
// function the counting tool collects. Without the flag the benchmarks time one block per
// iteration as before.
#pragma once

#include <benchmark/benchmark.h>

#include <type_traits>

namespace bench_fixed {

// benchmark::Initialize with --fixed_blocks=N taken out of the arguments (it sets the mode) and,
// in that mode, a minimum time of 0 added, so that each benchmark stops after its first
// iteration. False, after the benchmark library's message, when an argument is unknown.
bool Initialize(int argc, char** argv);

// The blocks each iteration runs: N in the fixed-block mode, else 1.
int BlocksPerIteration();

// In the fixed-block mode, the counter "measured": how many units (samples, or samples x voices)
// the measured blocks held, which the counting script divides the instructions by.
void ReportMeasured(benchmark::State& state, double units_per_block);

// Runs the block that many times. Never inlined: callgrind collects it by name.
[[gnu::noinline]] void MeasuredBlocks(int count, void (*block)(void*), void* context);

// The benchmark's loop over its blocks.
template <class Block>
void MeasureBlocks(benchmark::State& state, Block&& block) {
  using Callable = std::remove_reference_t<Block>;
  const int count = BlocksPerIteration();
  for (auto _ : state) MeasuredBlocks(count, [](void* f) { (*static_cast<Callable*>(f))(); }, &block);
}

}  // namespace bench_fixed
