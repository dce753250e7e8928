// What the modularity costs: the scheduler's dispatch per slice for streaming modules, and
// nothing for modules that sleep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/data_file.h"
#include "engine/connector.h"
#include "engine/engine_application.h"
#include "engine/ov_audio_master.h"
#include "engine/ug_base.h"

namespace {

class QuietApplication : public EngineApplication {
 public:
  void QueueMessage(std::string, platform::os::MessageIcon) override {}
  void QueueRefresh(Refreshable&) override {}
  void OnHostParametersDirty() override {}
  const HostTimeInfo* GetHostTimeInfo(std::int32_t) override { return nullptr; }
  float GetSampleRate() const override { return 48000.0f; }
  bool IdleCallsCome() const override { return true; }
  std::intptr_t CallHost(std::int32_t, std::int32_t, std::intptr_t, void*, float) override { return 0; }
  std::string MakeFullPath(const std::string& name, const std::string&) const override { return name; }
  std::unique_ptr<DataFile> OpenDataFile(std::string_view, std::string_view) const override { return nullptr; }
  void CopyFullPath(std::string_view, std::string_view, std::span<char>) const override {}
};

// Adds a constant to its input every sample; with no input it sleeps after its first slice.
class AddConstant : public ug_base {
 public:
  AddConstant() { SetProcessRoutine(&AddConstant::Process); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<AddConstant>(); }
  void DeclarePlugs(std::vector<InterfaceObject>& declarations) override {
    declarations.emplace_back(nullptr, "In", DR_IN, PT_AUDIO, "0", "", 0, "", &in_);
    declarations.emplace_back(nullptr, "Out", DR_OUT, PT_AUDIO, "0", "", 0, "", &out_);
  }
  void Open() override {
    ug_base::Open();
    if (in_ == nullptr) SetProcessRoutine(&ug_base::SleepRoutine);
  }

 private:
  void Process(int offset, int count) {
    for (int i = offset; i < offset + count; ++i) out_[i] = in_[i] + 0.001f;
  }
  float* in_ = nullptr;
  float* out_ = nullptr;
};

// A root that opens its modules and then leaves the run list.
class Root : public ug_base {
 public:
  Root() { SetProcessRoutine(&ug_base::SleepRoutine); }
  std::unique_ptr<ug_base> CreateObject() const override { return std::make_unique<Root>(); }
  void Open() override {
    ug_base::Open();
    for (auto& module : modules) module->Open();
  }
  std::vector<std::unique_ptr<AddConstant>> modules;
};

// A chain of `length` modules; with chained false none is connected, so all of them sleep.
void RunChain(benchmark::State& state, bool chained) {
  QuietApplication application;
  OvAudioMaster master(application);
  master.SetSubBlockSize(256);
  auto root = std::make_unique<Root>();
  const auto length = static_cast<int>(state.range(0));
  for (int i = 0; i < length; ++i) {
    auto module = std::make_unique<AddConstant>();
    module->SetAudioMaster(&master);
    module->SetSortOrder(length - i);
    module->BuildDeclaredPlugs();
    module->CreateBuffers();
    root->modules.push_back(std::move(module));
  }
  if (chained) {
    // The first module reads the last one's block of the previous slice: a ring of streams.
    for (int i = 0; i < length; ++i) {
      UPlug& source = *root->modules[static_cast<std::size_t>((i + length - 1) % length)]->GetPlug(1);
      UPlug& destination = *root->modules[static_cast<std::size_t>(i)]->GetPlug(0);
      new connector(source, destination);
      destination.FillFromSource(source);
    }
  }
  master.Start(*root);
  master.SetRunning(true);
  constexpr int kHostBlock = 256;
  for (auto _ : state) master.ProcessBlock(kHostBlock);
  state.counters["ns_per_sample_per_module"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kHostBlock * length,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  root.reset();
}

void StreamingModules(benchmark::State& state) { RunChain(state, true); }
void SleepingModules(benchmark::State& state) { RunChain(state, false); }

BENCHMARK(StreamingModules)->Arg(1)->Arg(16)->Arg(128);
BENCHMARK(SleepingModules)->Arg(1)->Arg(16)->Arg(128);

}  // namespace
