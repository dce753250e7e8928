// A "Slider" as the plug-in has one: its document half in a container of a document, and its
// engine half, made by the document, on the engine test bench with a probe on "Signal Out".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_document.h"
#include "document/container.h"
#include "document/notifier.h"
#include "document/plug.h"
#include "modules/ui/ctl_slider.h"
#include "modules/ui/ug_slider.h"
#include "support/engine_bench.h"

namespace slider_test {

using panel_test::BenchDocument;

// The notices a parameter sends, with their values.
class RecordingListener : public Notifiable {
 public:
  void OnNotify(Notifier*, int code, void* extra) override { notices.emplace_back(code, NotifiedValue(extra)); }
  std::vector<std::pair<int, std::intptr_t>> notices;
};

struct SliderPatch {
  explicit SliderPatch(engine_test::BenchConfig config = {});

  // The plug's value text, as the user sets it on the module.
  void Set(const char* plug, const std::string& text) { slider->GetPlug(plug)->SetValueText(text); }
  // Makes the engine half (call once the document is set up) and probes its output.
  ug_slider& BuildEngine();
  // The controller value the container sends, at time.
  void SendNormalisedAt(sample_clock time, float normalised);
  void SendProgramChangeAt(sample_clock time, int program);
  // The refresh requests the engine made so far, each run as the window thread runs it.
  void RunRefreshes();
  const std::vector<float>& Run(std::int64_t samples) {
    bench.Run(samples);
    return out->GetSamples();
  }

  engine_test::EngineBench bench;
  BenchDocument document;
  std::unique_ptr<CContainer> container;
  Ctl_Slider* slider = nullptr;  // owned by the container
  ug_slider* engine = nullptr;   // owned by the bench
  engine_test::AudioProbe* out = nullptr;
};

}  // namespace slider_test
