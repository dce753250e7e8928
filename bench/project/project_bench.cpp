// How long a large project takes to load: a project of 100, 500 or 2000 modules (containers of
// oscillators, envelopes, filters, gains and sliders with lines between them) is stored as the
// ".dat" beside a copy of the plug-in library, then each repetition reads it on the plug-in's
// document path, builds the engine and starts it. The time per module shows whether the cost
// grows faster than the project.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_base.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/plug.h"
#include "engine/ov_audio_master.h"
#include "plugin/doc_vst.h"
#include "plugin/effect/effect_fixture.h"

namespace {

constexpr int kModulesPerContainer = 50;  // the container itself and what it holds
constexpr int kHostBlock = 512;

// The plug-in's application without its effect: it holds the plug-in's document.
class LoadingApplication : public COrvantaAppBase {
 public:
  COrvantaDocBase* GetDocument() override { return document.get(); }
  void StopSound() override {}
  void RestartEngine() override {}
  void ToggleEngine() override {}
  std::string GetModuleFolder() const override { return {}; }
  std::unique_ptr<COrvantaDocVST> document;
};

CUG& AddModule(CContainer& container, const char* type) {
  std::unique_ptr<CDocOb> made = CDocOb::CreateByName(type);
  if (dynamic_cast<CUG*>(made.get()) == nullptr) throw std::logic_error(std::string("no module type ") + type);
  return dynamic_cast<CUG&>(container.AddObject(std::move(made)));
}

void Line(CContainer& container, CPlug2* from, CPlug2* to) {
  if (from == nullptr || to == nullptr || container.Connect(from, to) == nullptr) throw std::logic_error("no line");
}

// The container's pass-through plug whose twin inside has a line (from the last gain). The
// container's own parameters come after it, so the last plug in use is not it.
CPlug2* OutsidePlugOf(CUG& container) {
  for (int i = container.GetPlugCount() - 1; i >= 0; --i) {
    CPlug2* plug = container.GetPlugAt(i);
    if (plug != nullptr && plug->GetTwin() != nullptr && plug->GetTwin()->GetLineCount() > 0) return plug;
  }
  throw std::logic_error("the container has no outside plug");
}

// Voices of slider -> oscillator -> filter (its pitch from an envelope) -> gain, each gain also
// feeding the next voice's filter, the last one out of the container and of the patch.
void FillContainer(CContainer& container, int modules) {
  CUG* previous_gain = nullptr;
  for (int made = 0; made + 5 <= modules; made += 5) {
    CUG& slider = AddModule(container, "Slider");
    CUG& oscillator = AddModule(container, "Oscillator");
    CUG& envelope = AddModule(container, "ADSR");
    CUG& filter = AddModule(container, "SV Filter");
    CUG& gain = AddModule(container, "VCA");
    Line(container, slider.GetPlug("Signal Out"), oscillator.GetPlug("Pitch"));
    Line(container, oscillator.GetPlug("Audio Out"), filter.GetPlug("Signal"));
    Line(container, envelope.GetPlug("Signal Out"), filter.GetPlug("Pitch"));
    Line(container, filter.GetPlug("Low Pass"), gain.GetPlug("Signal"));
    if (previous_gain != nullptr) Line(container, previous_gain->GetPlug("Output"), filter.GetPlug("Signal"));
    previous_gain = &gain;
  }
  for (int made = modules / 5 * 5; made < modules; ++made) AddModule(container, "Slider");
  if (previous_gain != nullptr) Line(container, previous_gain->GetPlug("Output"), container.GetIOModule()->GetPlug("Spare"));
}

std::vector<std::uint8_t> StoredProject(int modules) {
  effect_test::Project project("Large Patch");
  for (int made = 0; made < modules; made += kModulesPerContainer) {
    auto& container = dynamic_cast<CContainer&>(AddModule(project.Main(), "Container"));
    FillContainer(container, std::min(kModulesPerContainer, modules - made) - 1);
    project.ConnectToOutside(OutsidePlugOf(container));
  }
  return project.Bytes();
}

void LoadBuildStart(benchmark::State& state) {
  const int modules = static_cast<int>(state.range(0));
  const effect_test::PluginCopy plugin("ProjectBench" + std::to_string(modules), StoredProject(modules));
  for (auto _ : state) {
    LoadingApplication application;
    application.document = std::make_unique<COrvantaDocVST>(&application);
    if (!application.document->Load(plugin.Path())) {
      state.SkipWithError("the project did not load");
      return;
    }
    application.SetEngineRoot(application.document->GetRootContainer());
    if (!application.BuildEngine(kHostBlock)) {
      state.SkipWithError("the engine was not built");
      return;
    }
    OvAudioMaster& engine = *application.GetEngineMaster();
    engine.Start(*application.GetEngineRootObject());
    engine.SetRunning(true);
    state.PauseTiming();  // the teardown is not loading
    engine.SetRunning(false);
    application.DestroyEngine();
    application.document.reset();
    state.ResumeTiming();
  }
  state.counters["per_module"] = benchmark::Counter(static_cast<double>(state.iterations()) * modules,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(LoadBuildStart)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace
