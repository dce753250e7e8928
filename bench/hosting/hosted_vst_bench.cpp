// Cost per sample of a hosted VST 2 plug-in (MaFreeverb) in the "VST Plugin" module, direct and
// through the 32-frame aligned routine, at host blocks of 128 and 441; "ratio" compares it with
// a bare loop of processReplacing calls over the same host blocks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "hosting/vst_rig.h"
#include "hosting/vst_wrapper.h"

namespace {

constexpr const char* kReverb = "/usr/lib/vst/MaFreeverb-vst.so";

// Stands in for the host in the bare measurement: requests from the wrapper are accepted and
// ignored.
class Owner : public VST_HostApp {
 public:
  void RequestIdle() override {}
  void CancelIdle() override {}
  int GetSampleRate() override { return 44100; }
  int GetBlockSize() override { return 96; }
  int OpenFileSelector(bool, std::string&, std::string&) override { return 0; }
  void Automate(int, float) override {}
  void UpdateDisplay() override {}
};

// Nanoseconds per sample of the plug-in called straight over host blocks.
double BareNanosPerSample(int host_block, int blocks) {
  // Declared before the wrapper that keeps its address, so it is destroyed after it.
  Owner owner;
  VST_Wrapper wrapper(&owner);
  // Zero means that nothing was measured; Hosted tests for it before dividing.
  if (wrapper.Load(kReverb) != 0) return 0.0;
  // VST 2 expects the rate and block size while the plug-in is suspended, hence before Resume.
  wrapper.SetSampleRate(44100.0f);
  wrapper.SetBlockSize(host_block);
  wrapper.Resume();
  std::vector<float> in(static_cast<std::size_t>(host_block), 0.25f);
  std::vector<float> out(static_cast<std::size_t>(host_block));
  float* inputs[1] = {in.data()};
  float* outputs[1] = {out.data()};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < blocks; ++i) wrapper.RunReplacing(inputs, outputs, host_block);
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  wrapper.Suspend();
  // For example, 1000 blocks of 441 are 441000 samples, and 4.41 ms spent on them gives 10 ns per
  // sample.
  return spent.count() / (static_cast<double>(blocks) * host_block);
}

// Measures the module inside the engine first, then the bare plug-in, and reports both the cost
// and their quotient. The module is declared before the bench and so outlives it.
void Hosted(benchmark::State& state, bool aligned) {
  const int host_block = static_cast<int>(state.range(0));
  std::unique_ptr<Ctl_VST_Plugin> module = vst_test::LoadedVstModule(kReverb);
  if (!module->GetWrapper().IsLoaded()) {
    state.SkipWithError("no MaFreeverb");
    return;
  }
  // Written to the module before the engine object is added from it.
  module->GetPlug("Data Alignment Fix")->SetValue(aligned ? "1" : "0");
  engine_test::EngineBench bench({.sample_rate = 44100.0f, .host_block_size = host_block});
  ug_vst_plugin& engine = vst_test::AddEngineObject(bench, *module);
  bench.FeedSine(engine, vst_test::PlugIndex(*module, "Signal in"), 440.0, 0.5);
  bench.Run(4096);
  // A clock of its own around the loop, because the ratio needs the elapsed time inside this
  // function.
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) bench.ProcessHostBlock(host_block);
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  engine.Close();
  const double samples = static_cast<double>(state.iterations()) * host_block;
  const double hosted = spent.count() / samples;
  state.counters["ns_per_sample"] = hosted;
  // Runs after the timed loop, so it adds nothing to the benchmark's time, and over as many blocks
  // as the loop did. With 12 ns hosted and 10 ns bare the ratio is 1.2; without a bare figure the
  // counter is left out.
  const double bare = BareNanosPerSample(host_block, static_cast<int>(state.iterations()));
  if (bare > 0.0) state.counters["ratio"] = hosted / bare;
}

void HostedDirect(benchmark::State& state) { Hosted(state, false); }
void HostedAligned(benchmark::State& state) { Hosted(state, true); }

// 128 is four whole runs of 32 frames, while 441 is thirteen and 25 left over, so the aligned
// routine meets both cases.
BENCHMARK(HostedDirect)->Arg(128)->Arg(441);
BENCHMARK(HostedAligned)->Arg(128)->Arg(441);

}  // namespace
