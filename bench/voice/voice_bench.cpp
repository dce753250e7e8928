// Cost of one polyphonic voice patch per sample and per voice: on the engine at 1, 8, 16 and 32
// held voices and with every voice released and asleep, in host blocks of 512 and 441 samples;
// beside it the same voice hand-fused into one loop, and at the end a table of the engine's cost as a
// ratio to the fused loop's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine_voice.h"
#include "measure/fixed_blocks.h"
#include "plain_voice.h"

namespace voice_bench {
namespace {

// 441 is no multiple of the plain loop's run of 64, so its last run there has 57 samples; 512
// makes eight full runs.
constexpr int kBlockSizes[] = {512, 441};
constexpr int kVoiceCounts[] = {1, 8, 16, 32};
constexpr double kWarmUpSeconds = 0.25;  // the envelopes at their sustain levels

enum class Kind { kEngineHeld, kEngineAsleep, kPlainHeld };

struct Config {
  Kind kind;
  int block;
  int voices;
};

// The extra block covers the fraction cut off: 512 samples need 21.5 blocks and get 22, while 441
// need exactly 25 and get 26.
int WarmUpBlocks(int block) { return static_cast<int>(kWarmUpSeconds * kSampleRate / block) + 1; }

// Turns the measured time into seconds per sample and voice: kIsRate divides the count by the time
// and kInvert flips the quotient. A block of 512 samples with 32 voices counts as 16,384, so
// 163.84 microseconds for it come out as 10 ns. Sleeping voices count like sounding ones.
void CountSamples(benchmark::State& state, const Config& config) {
  const double sample_voices = static_cast<double>(state.iterations()) * bench_fixed::BlocksPerIteration() *
                               config.block * config.voices;
  state.counters["per_sample_voice"] =
      benchmark::Counter(sample_voices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  bench_fixed::ReportMeasured(state, static_cast<double>(config.block) * config.voices);
}

void RunEngine(benchmark::State& state, Config config) {
  EngineVoicePatch patch(config.voices, config.block);
  patch.HoldNotes();
  for (int i = 0; i < WarmUpBlocks(config.block); ++i) patch.ProcessHostBlock();
  // The cost of silent voices would say nothing about held ones, so the run is given up. Written
  // as a negation, the test also catches a NaN peak.
  if (!(patch.Peak() > 0.0f)) {
    state.SkipWithError("the voices are silent");
    return;
  }
  // Only the asleep kind gets as far as releasing its notes, and its voices have sounded first.
  if (config.kind == Kind::kEngineAsleep && !patch.ReleaseUntilAsleep()) {
    state.SkipWithError("the voices did not fall asleep");
    return;
  }
  bench_fixed::MeasureBlocks(state, [&] { patch.ProcessHostBlock(); });
  CountSamples(state, config);
}

void RunPlain(benchmark::State& state, Config config) {
  PlainVoicePatch patch(config.voices, config.block);
  patch.HoldNotes();
  for (int i = 0; i < WarmUpBlocks(config.block); ++i) patch.Process();
  bench_fixed::MeasureBlocks(state, [&] { patch.Process(); });
  // The peak depends on the output of every block, so using it keeps the compiler from dropping
  // the rendering.
  benchmark::DoNotOptimize(patch.Peak());
  CountSamples(state, config);
}

// The name is both what a benchmark is registered under and the key by which RatioReporter finds
// its Config, as in plain_held/block:512/voices:8.
std::string NameOf(const Config& config) {
  const char* kind = config.kind == Kind::kEngineHeld     ? "engine_held"
                     : config.kind == Kind::kEngineAsleep ? "engine_asleep"
                                                          : "plain_held";
  return std::string(kind) + "/block:" + std::to_string(config.block) + "/voices:" + std::to_string(config.voices);
}

// The console table, then the engine's cost as a ratio to the plain loop's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::map<std::string, Config> configs) : configs_(std::move(configs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const auto config = configs_.find(run.benchmark_name());
      const auto counter = run.counters.find("per_sample_voice");
      // Left out of the table are failed runs, aggregates such as a mean over repetitions, and
      // names that were not registered in main.
      if (run.error_occurred || run.run_type != Run::RT_Iteration || config == configs_.end() ||
          counter == run.counters.end()) {
        continue;
      }
      // Seconds to nanoseconds. A repetition of the same configuration overwrites the one before,
      // so the table shows the last.
      costs_[{config->second.block, config->second.voices, config->second.kind}] = counter->second.value * 1e9;
    }
  }

  // Runs after the last benchmark, when the costs are complete. A configuration that was not run,
  // say because of a filter, prints as 0, and without a plain cost the ratio prints as 0 instead
  // of dividing by it.
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::FILE* out = stdout;
    std::fprintf(out, "\nns per sample per voice   engine held   plain loop   engine/plain   engine asleep\n");
    for (const int block : kBlockSizes) {
      for (const int voices : kVoiceCounts) {
        const double held = Cost(block, voices, Kind::kEngineHeld);
        const double plain = Cost(block, voices, Kind::kPlainHeld);
        const double asleep = Cost(block, voices, Kind::kEngineAsleep);
        std::fprintf(out, "block %3d, %2d voices      %11.2f   %10.2f   %12.2f   %13.3f\n", block, voices, held, plain,
                     plain > 0 ? held / plain : 0.0, asleep);
      }
    }
    std::fflush(out);
  }

 private:
  double Cost(int block, int voices, Kind kind) const {
    const auto found = costs_.find({block, voices, kind});
    return found != costs_.end() ? found->second : 0.0;
  }

  std::map<std::string, Config> configs_;
  std::map<std::tuple<int, int, Kind>, double> costs_;
};

}  // namespace
}  // namespace voice_bench

int main(int argc, char** argv) {
  using namespace voice_bench;
  std::map<std::string, Config> configs;
  for (const int block : kBlockSizes) {
    for (const int voices : kVoiceCounts) {
      for (const Kind kind : {Kind::kPlainHeld, Kind::kEngineHeld, Kind::kEngineAsleep}) {
        const Config config{kind, block, voices};
        const std::string name = NameOf(config);
        configs.emplace(name, config);
        if (kind == Kind::kPlainHeld) {
          benchmark::RegisterBenchmark(name.c_str(), RunPlain, config);
        } else {
          benchmark::RegisterBenchmark(name.c_str(), RunEngine, config);
        }
      }
    }
  }
  if (!bench_fixed::Initialize(argc, argv)) return 1;
  // Takes the map over, so every configuration has to be entered before this point.
  RatioReporter reporter(std::move(configs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
