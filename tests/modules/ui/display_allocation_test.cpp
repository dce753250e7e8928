// Steady-state processing of the utility, diagnostic, meter, scope, monitor, text-entry,
// keyboard and retired module types allocates nothing: their routines, timers, captures, printed
// lines, refresh requests and the keyboard's notes. A program of its own: support/allocation_counter.cpp replaces the global
// allocation functions.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "modules/signal/ug_system_command.h"
#include "modules/ui/ctl_keyboard.h"
#include "modules/ui/ctl_text.h"
#include "modules/ui/ctl_tty.h"
#include "slider_patch.h"
#include "platform/ui/window.h"
#include "support/allocation_counter.h"

namespace {

// Every module made by its type's document, in one container, on one bench.
struct AllTypes {
  AllTypes() : document(bench.GetMaster()) {
    container = panel_test::DocumentContainer(document);
  }

  template <class Document = CUG>
  ug_base& Make(const char* type, Document** made = nullptr) {
    std::unique_ptr<CDocOb> object = CDocOb::CreateByName(type);
    auto* module = dynamic_cast<Document*>(object.get());
    if (made != nullptr) *made = module;
    container->AddObject(std::move(object));
    std::unique_ptr<ug_base> engine = module->CreateEngineObject();
    ug_base& added = *engine;
    bench.GetRoot().AddChild(std::move(engine), 0);
    added.ApplyDocumentValues();
    return added;
  }
  ug_base& Fed(const char* type, std::vector<const char*> inputs) {
    ug_base& module = Make(type);
    for (const char* input : inputs) bench.FeedSine(module, input, 300.0, 0.5);
    return module;
  }

  engine_test::EngineBench bench{{.sample_rate = 44100.0f, .host_block_size = 128}};
  panel_test::BenchDocument document;
  std::unique_ptr<CContainer> container;
};

TEST(DisplayModuleAllocation, SteadyStateProcessingAllocatesNothing) {
  AllTypes patch;
  for (const char* type : {"Denormal Detector", "Denormal Cleaner", "LED Indicator", "Peak Meter", "Volt Meter",
                           "Voltage To List"}) {
    patch.Fed(type, {"Signal in"});
  }
  patch.Fed("Scope", {"Signal A", "Signal B"});
  for (const char* type : {"Switch", "Switch2", "Button", "Fixed Values"}) patch.Make(type);
  // Streaming below the logic threshold: the launcher thread is not the audio thread's.
  ug_base& command = patch.Make("OS Command");
  patch.bench.FeedSine(command, "Trigger in", 50.0, 0.15);
  ug_base& monitor = patch.Make("Monitor");
  monitor.GetPlug(4)->SetValueFromText("0.01");  // "Print Time"
  monitor.GetPlug(7)->SetValueFromText("2");     // "Disp Mode": the input voltage
  patch.bench.FeedSine(monitor, "Signal in", 300.0, 0.5);
  auto& midi = patch.bench.FeedMidi(monitor, "MIDI In");
  Ctl_Text* text = nullptr;
  ug_base& entry = patch.Make<Ctl_Text>("Text Entry", &text);
  text->SetPatchValueText(-1, "a text the engine copies");

  // What the bench's own stand-ins keep must not count.
  std::vector<Refreshable*>& refreshes = patch.bench.GetApplication().refreshes;
  refreshes.reserve(1 << 16);
  patch.bench.before_block = [&](int) {
    for (Refreshable* item : refreshes) item->ClearRefreshQueued();
    refreshes.clear();
    entry.PostUiNotify(2, 0);  // the panel's reload
  };
  constexpr int kBlocks = 3000;
  for (int block = 0; block < kBlocks + 100; ++block) midi.Send(128 * static_cast<sample_clock>(block) + 5, 0x90 | 60 << 8 | 100 << 16);

  patch.bench.Run(100 * 128);  // warm up
  EXPECT_EQ(engine_test::CountAllocations([&] { patch.bench.Run(kBlocks * 128); }), 0);
}

TEST(DisplayModuleAllocation, TheKeyboardsNotesAllocateNothing) {
  AllTypes patch;
  Ctl_Keyboard2* keyboard = nullptr;
  ug_base& engine = patch.Make<Ctl_Keyboard2>("KeyBoard", &keyboard);
  auto& probe = patch.bench.CaptureMidi(engine, "MIDI Out");
  constexpr int kBlocks = 3000;
  probe.Reserve(2 * kBlocks + 200);
  // The key hooks take the panel's window; keys need nothing of it.
  platform::ui::Window window;
  int block = 0;
  patch.bench.before_block = [&](int) {
    const unsigned key = static_cast<unsigned char>("QWERTY"[block / 2 % 6]);
    if (block++ % 2 == 0) {
      keyboard->OnKeyDown(window, key, 1, 0);
    } else {
      keyboard->OnKeyUp(window, key, 1, 0);
    }
  };
  patch.bench.Run(100 * 128);
  const std::size_t warm = probe.GetEvents().size();
  EXPECT_EQ(engine_test::CountAllocations([&] { patch.bench.Run(kBlocks * 128); }), 0);
  EXPECT_EQ(probe.GetEvents().size() - warm, static_cast<std::size_t>(kBlocks));
}

}  // namespace
