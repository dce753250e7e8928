// A slider's numbers and a text entry's texts rewritten on the window thread while the audio
// thread processes blocks and changes programs: the engine reads whole values without a lock,
// and a replaced text is freed only once the engine can no longer be reading it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "document/plug.h"
#include "modules/ui/ctl_slider.h"
#include "modules/ui/ctl_text.h"
#include "modules/ui/ug_slider.h"
#include "modules/ui/ug_text_entry.h"
#include "voice_panels.h"

namespace {

constexpr int kPrograms = 4;

// Every text written is one letter repeated: a torn or freed read shows as a mix.
std::string TextFor(int program, int edit) { return std::string(static_cast<std::size_t>(8 + edit % 300), static_cast<char>('a' + program)); }

bool IsWhole(const std::string& text) { return text.empty() || text == std::string(text.size(), text.front()); }

TEST(ControlValuesThreadTest, EditsReachTheEngineWhileItChangesPrograms) {
  panel_test::VoicePanels patch(1);
  auto& text = patch.AddPanel<Ctl_Text>("Text Entry");
  auto& slider = patch.AddPanel<Ctl_Slider>("Slider");
  for (CControl* control : {static_cast<CControl*>(&text), static_cast<CControl*>(&slider)}) {
    control->GetPlug("Ignore Program Change")->SetValueText("0");
  }
  patch.Start();
  auto& textEngine = dynamic_cast<ug_text_entry&>(*text.GetEngineObject());
  auto& sliderEngine = dynamic_cast<ug_slider&>(*slider.GetEngineObject());

  std::atomic<bool> playing = true;
  std::atomic<bool> started = false;
  std::atomic<int> torn = 0;
  std::thread audio([&] {
    for (int block = 0; playing.load(); ++block) {
      patch.master.ProcessBlock(64);
      started.store(true);
      const int program = block % kPrograms;
      textEngine.HandleProgramChange(0, program);
      sliderEngine.HandleProgramChange(0, program);
      if (!IsWhole(textEngine.GetText())) ++torn;
    }
  });
  while (!started.load()) std::this_thread::yield();
  for (int edit = 0; edit < 3000; ++edit) {
    const int program = edit % kPrograms;
    text.SetPatchValueText(program, TextFor(program, edit));
    slider.SetPatchValueText(program, std::to_string(edit % 10));
    if (edit % 7 == 0) patch.container->SetCurrentProgram(edit % kPrograms);
  }
  playing = false;
  audio.join();
  EXPECT_EQ(torn.load(), 0);

  // Once a later block has begun, the next edit frees every copy replaced before it.
  patch.master.ProcessBlock(64);
  ASSERT_EQ(patch.container->GetCurrentProgram(), 0);
  text.SetPatchValueText(0, "x");
  EXPECT_EQ(text.GetRetiredTextCount(), 1u);
  slider.SetPatchValueText(0, "6.5");
  patch.master.ProcessBlock(64);
  EXPECT_EQ(textEngine.GetText(), "x");
  EXPECT_FLOAT_EQ(sliderEngine.GetValue(), 0.65f);
}

}  // namespace
