#pragma once
// "Freq Analyser" as the plug-in has one: its panel in a container of a bench document and its
// engine half, made by the panel, on the engine test bench, with the window thread's refreshes
// run between host blocks.

#include <memory>

#include "modules/analysis/ctl_freq_an.h"
#include "modules/analysis/ug_freq_anal.h"
#include "modules/ui/panel_patch.h"

namespace analysis_test {

struct AnalyserPatch : panel_test::PanelPatch<Ctl_FreqAn> {
  explicit AnalyserPatch(float rate = 44100.0f)
      : PanelPatch("Freq Analyser", {.sample_rate = rate}), analyser(BuildEngine<ug_freq_anal>()) {}
  explicit AnalyserPatch(std::unique_ptr<engine_test::EngineBench> made)
      : PanelPatch("Freq Analyser", std::move(made)), analyser(BuildEngine<ug_freq_anal>()) {}

  // Host blocks, each followed by the refresh it asked for, until that many analyses have run
  // in all: with a refresh run after every block, each analysis asks for one.
  void RunAnalyses(int count) {
    while (analyses < count) {
      bench.ProcessHostBlock(bench.GetHostBlockSize());
      if (bench.GetApplication().refreshes.empty()) continue;
      ++analyses;
      RunRefreshes();
    }
  }

  ug_freq_anal& analyser;
  int analyses = 0;
};

}  // namespace analysis_test
