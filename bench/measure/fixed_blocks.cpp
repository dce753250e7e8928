/*
 * Rewrites the command line before the benchmark library reads it and keeps the resulting mode in
 * two globals. Initialize must therefore run before any benchmark asks for its block count or
 * reports its units.
 */
#include "measure/fixed_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace bench_fixed {
namespace {

constexpr std::string_view kFlag = "--fixed_blocks=";
// A writable array, since argument lists hold char* and not const char*.
char kOnce[] = "--benchmark_min_time=0";

int g_blocks_per_iteration = 1;
bool g_fixed = false;

}  // namespace

bool Initialize(int argc, char** argv) {
  static std::vector<char*> arguments;  // the library keeps pointing at them
  for (int i = 0; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with(kFlag)) {
      // Text that is no number reads as 0 and, like a negative count, becomes 1.
      g_blocks_per_iteration = std::max(1, std::atoi(argv[i] + kFlag.size()));
      g_fixed = true;
      arguments.push_back(kOnce);
    } else {
      arguments.push_back(argv[i]);
    }
  }
  arguments.push_back(nullptr);  // argv's own end
  // The closing null is not counted.
  int count = static_cast<int>(arguments.size()) - 1;
  benchmark::Initialize(&count, arguments.data());
  return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

int BlocksPerIteration() { return g_blocks_per_iteration; }

void ReportMeasured(benchmark::State& state, double units_per_block) {
  if (g_fixed) state.counters["measured"] = units_per_block * g_blocks_per_iteration;
}

void MeasuredBlocks(int count, void (*block)(void*), void* context) {
  for (int i = 0; i < count; ++i) block(context);
}

}  // namespace bench_fixed
