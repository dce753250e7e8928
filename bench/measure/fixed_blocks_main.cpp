// The main of the benchmark programs that offer the fixed-block mode (measure/fixed_blocks.h).
#include <benchmark/benchmark.h>

#include "measure/fixed_blocks.h"

int main(int argc, char** argv) {
  if (!bench_fixed::Initialize(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
