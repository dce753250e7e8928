// Two instances of the demo, each on a thread of its own as two hosts' window threads, open,
// pump, paint and close a headless editor ten times while a third thread plays one of them:
// the panel's process-wide state (the visual factory, the paint tile, the skins) is shared by
// both editors; a knob dragged on one editor while the audio runs and a host thread sets its
// parameter; and a field and a list committing meanwhile. The effects are made in the program,
// with the demo project as the ".dat" beside it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document/plug.h"
#include "modules/ui/ctl_slider.h"
#include "platform/ui/headless.h"
#include "platform/ui/messages.h"
#include "plugin/effect/demo_editor_fixture.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/ov_vst.h"
#include "plugin/ov_vst_editor.h"
#include "support/no_display.h"
#include "widgets/bitmap_control.h"
#include "widgets/param_controls.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) { return opcode == audioMasterVersion ? 2400 : 0; }

VstIntPtr Dispatch(AEffect* e, VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
  return e->dispatcher(e, opcode, 0, value, ptr, 0.0f);
}

TEST(EditorThreadsTest, TwoEditorsOpenPaintAndCloseWhileOneInstancePlays) {
  ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
    *origin = platform::ui::kHeadlessOrigin;
    return std::make_unique<ui_test::NoDisplay>();
  });
  std::vector<std::unique_ptr<OvVst>> effects;
  for (int i = 0; i < 2; ++i) {
    bool failed = false;
    effects.push_back(std::make_unique<OvVst>(Host, failed));
    ASSERT_FALSE(failed) << "the demo project beside the program";
    AEffect* e = effects.back()->getAeffect();
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(e, effSetBlockSize, kBlock);
    Dispatch(e, effMainsChanged, 1);
  }
  AEffect* played = effects[0]->getAeffect();
  std::vector<std::vector<float>> samples(static_cast<std::size_t>(played->numOutputs), std::vector<float>(kBlock));
  std::vector<float*> outputs;
  for (auto& channel : samples) outputs.push_back(channel.data());

  std::latch start(3);
  std::atomic<int> editorsDone{0};
  std::atomic<int> opened{0};
  std::thread audio([&] {
    start.arrive_and_wait();
    while (editorsDone.load() < 2) played->processReplacing(played, nullptr, outputs.data(), kBlock);
  });
  std::vector<std::thread> windows;
  for (auto& effect : effects) {
    windows.emplace_back([&, e = effect->getAeffect()] {
      start.arrive_and_wait();
      for (int round = 0; round < 10; ++round) {
        if (Dispatch(e, effEditOpen, 0, reinterpret_cast<void*>(1)) == 1) ++opened;
        for (int idle = 0; idle < 3; ++idle) Dispatch(e, effEditIdle);
        Dispatch(e, effEditClose);
      }
      ++editorsDone;
    });
  }
  for (std::thread& window : windows) window.join();
  audio.join();
  EXPECT_EQ(opened.load(), 20);
  for (auto& effect : effects) Dispatch(effect->getAeffect(), effMainsChanged, 0);
  effects.clear();
  ov_vst_editor::SetBackendMaker({});
}

using EditorWhileTheAudioRunsAndTheHostSetsCutoff = DemoEditorTest;

// The window's work on a thread of its own while an audio thread plays and a host thread sets
// "Cutoff" over and over.
void RunWithAudioAndHost(DemoEffect& demo, const std::function<void()>& windowWork) {
  AEffect* e = demo.Record();
  std::latch go(3);
  std::atomic<bool> working{true};
  std::thread audio([&] {
    go.arrive_and_wait();
    while (working.load()) demo.Run(1);
    // The engine takes the window's last value before a host's value after this: within one
    // block a value the window sent earlier would land after the host's.
    demo.Run(1);
  });
  std::thread host([&] {
    go.arrive_and_wait();
    for (int i = 0; working.load(); ++i) e->setParameter(e, 0, static_cast<float>(i % 11) / 10.0f);
  });
  std::thread window([&] {
    go.arrive_and_wait();
    windowWork();
    working.store(false);
  });
  window.join();
  host.join();
  audio.join();
}

// The host's value, one block and one idle.
void HostSetsCutoff(DemoEffect& demo, float value) {
  AEffect* e = demo.Record();
  e->setParameter(e, 0, value);
  demo.Run(1);
  demo.Dispatch(effEditIdle);
}

// A knob dragged on "Cutoff"; afterwards the host's value shows at the next idle.
TEST_F(EditorWhileTheAudioRunsAndTheHostSetsCutoff, AKnobIsDragged) {
  CMyBmpCtrl& knob = KnobOf(demo.Editor(), *cutoff);
  const Point start = BelowCentre(knob);
  RunWithAudioAndHost(demo, [&] {
    for (int round = 0; round < 5; ++round) {
      demo.DragDown(start, 20);
      demo.DragDown(start, -20);
    }
  });
  HostSetsCutoff(demo, 0.25f);
  EXPECT_EQ(knob.GetDrawOffset(), 16 * kKnobFrameSide) << "the host's last value shows";
}

// Typed values committed from "Cutoff"'s field and choices from the oscillator's "Waveform"
// list; afterwards the last choice holds and the host's value shows at the next idle.
TEST_F(EditorWhileTheAudioRunsAndTheHostSetsCutoff, AFieldAndAListCommit) {
  CUG* oscillator = ModuleOf(demo.Editor(), "Oscillator");
  ASSERT_TRUE(oscillator != nullptr && oscillator->GetPlug("Waveform") != nullptr);
  CPlug2& waveform = *oscillator->GetPlug("Waveform");
  CMyEdit* field = &ReadoutOf(demo.Editor(), *cutoff);
  auto* list = dynamic_cast<CMyCombobox*>(&AddEditor(demo.Editor(), waveform, {24, 112}));
  ASSERT_TRUE(field != nullptr && list != nullptr);
  demo.Dispatch(effEditIdle);
  const Rect f = field->GetRectInWindow();
  const Rect l = list->GetRectInWindow();
  const int waveformBefore = std::stoi(waveform.GetValueText());
  RunWithAudioAndHost(demo, [&] {
    // An odd count: the list ends one item below where it began.
    for (int round = 0; round < 11; ++round) {
      demo.Click({f.left + 3, f.top + 3});
      demo.Input().Type(round % 2 == 0 ? "3.5" : "9");
      demo.Input().Key(platform::ui::VK_TAB);
      demo.Dispatch(effEditIdle);
      demo.Click({l.left + 3, l.top + 3});  // drops the list
      demo.Input().Key(round % 2 == 0 ? platform::ui::VK_DOWN : platform::ui::VK_UP);
      demo.Input().Key(platform::ui::VK_RETURN);
      demo.Dispatch(effEditIdle);
    }
  });
  EXPECT_EQ(waveform.GetValueText(), std::to_string(waveformBefore + 1));
  EXPECT_EQ(list->GetItemData(list->GetCurSel()), waveformBefore + 1);
  HostSetsCutoff(demo, 0.25f);
  EXPECT_EQ(field->GetWindowText(), "4.00") << "the host's last value shows";
}

}  // namespace
}  // namespace effect_test
