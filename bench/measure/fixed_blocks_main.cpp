// The main of the benchmark programs that offer the fixed-block mode (measure/fixed_blocks.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "measure/fixed_blocks.h"

int main(int argc, char** argv) {
  std::vector<char*> arguments = bench_fixed::TakeFixedBlocks(argc, argv);
  int count = static_cast<int>(arguments.size()) - 1;
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
