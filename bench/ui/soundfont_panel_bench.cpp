// One repaint of the SoundFont player's panel on the reference bank, as the editor's next pump
// after the panel asked for it paints it: the channel, bank and program lines, "[LOAD]" and the
// three arrows, on a headless screen: ns per repaint.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/data_file.h"
#include "modules/files/ctl_sample_play2.h"
#include "modules/ui/bench_document.h"
#include "modules/ui/panel_screens.h"
#include "support/engine_bench.h"
#include "support/reference_soundfont.h"

namespace {

// Opens the reference bank whatever the name.
class ReferenceBankDocument : public panel_test::BenchDocument {
 public:
  explicit ReferenceBankDocument(OvAudioMaster& master) : BenchDocument(master) {
    std::ifstream in(files_test::kReferenceBank, std::ios::binary);
    bank_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::unique_ptr<DataFile> OpenDataFile(std::string_view name, std::string_view) const override {
    return bank_.empty() ? nullptr : MakeMemoryFile(bank_, std::string(name));
  }

 private:
  std::vector<std::uint8_t> bank_;
};

void RepaintOfTheSoundFontPanel(benchmark::State& state) {
  engine_test::EngineBench bench;
  ReferenceBankDocument document(bench.GetMaster());
  std::unique_ptr<CContainer> container = panel_test::DocumentContainer(document);
  auto& player = panel_test::AddDocumentModule<Ctl_SamplePlay2>(*container, "Soundfont Player");
  player.SetValueText("TimGM6mb");
  if (player.GetBank() == nullptr) {
    state.SkipWithError("the reference bank is missing");
    return;
  }
  panel_test::BoxedPanel boxed(player);
  for (auto _ : state) {
    state.PauseTiming();
    player.Repaint();
    const int presents = boxed.screen.Presents();
    state.ResumeTiming();
    boxed.screen.Pump();
    state.PauseTiming();
    if (boxed.screen.Presents() == presents) state.SkipWithError("the repaint painted nothing");
    state.ResumeTiming();
  }
}
BENCHMARK(RepaintOfTheSoundFontPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
