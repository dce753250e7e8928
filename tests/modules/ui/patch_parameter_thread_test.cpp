// The patch parameters' document halves written on the window thread while the audio thread
// processes blocks, changes programs and sends controller values: bounds, the ignore setting,
// controller numbers, values and refreshes (which read the engine's value and level) pass
// without a lock and without a race.
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

#include "document/plug.h"
#include "modules/ui/ug_param_enum_in.h"
#include "modules/ui/ug_param_float_in.h"
#include "modules/ui/ug_param_float_out.h"
#include "modules/ui/ui_param_enum_in.h"
#include "modules/ui/ui_param_float_in.h"
#include "modules/ui/ui_param_float_out.h"
#include "voice_panels.h"

namespace {

// Both threads count through program numbers 0 to 3, so an edit and a program change can meet on
// the same program.
constexpr int kPrograms = 4;

TEST(PatchParameterThreadTest, DocumentWritesReachTheRunningEngine) {
  panel_test::VoicePanels patch(1);
  auto& voltage = patch.AddPanel<ui_param_float_in>("Patch Parameter - Voltage");
  auto& list = patch.AddPanel<ui_param_enum_in>("Patch Parameter - List");
  auto& level = patch.AddPanel<ui_param_float_out>("Patch Parameter - Level Out");
  auto& oscillator = panel_test::AddDocumentModule<CUG>(*patch.container, "Oscillator");
  ASSERT_NE(list.GetPlug("Choice")->ConnectTo(oscillator.GetPlug("Waveform")), nullptr);
  level.GetPlug("Update Rate")->SetValueText("40");
  auto& voltage_engine = dynamic_cast<ug_param_float_in&>(*voltage.GetEngineObject());
  auto& list_engine = dynamic_cast<ug_param_enum_in&>(*list.GetEngineObject());
  // The engine halves are joined directly, so the level output reads a signal that the audio
  // thread keeps changing.
  ug_base::Connect(*voltage_engine.GetPlug(ug_param_float_in::kSignalOut),
                   *level.GetEngineObject()->GetPlug(ug_param_float_out::kSignalIn));
  voltage.SetMidiController(7);
  patch.Start();

  std::atomic<bool> playing = true;
  // The edits wait for the first finished block; otherwise many of them could be over before the
  // audio thread has begun.
  std::latch started(1);
  std::thread audio([&] {
    for (int block = 0; playing.load(); ++block) {
      patch.master.ProcessBlock(64);
      if (block == 0) started.count_down();
      const int program = block % kPrograms;
      voltage_engine.HandleProgramChange(0, program);
      list_engine.HandleProgramChange(0, program);
      for (const int controller : {7, 10}) {
        // Both numbers are sent in every round because the edits switch the parameter between 7
        // and 10. The value steps from 0.0 to 1.0 in tenths.
        patch.root->SendControllerValue(patch.master.GetEngineClock(), controller, -1, -1, (block % 11) / 10.0f);
      }
    }
  });
  started.wait();
  CPlug2* waveform = oscillator.GetPlug("Waveform");
  for (int edit = 0; edit < 3000; ++edit) {
    const int program = edit % kPrograms;
    voltage.SetPatchFloatValue(program, edit % 10);
    // hi stays within 10 to 14 and lo within -2 to 0, so the bounds never cross and the values 0
    // to 9 written above fit between them.
    voltage.Values().hi.SetValue(static_cast<float>(10 + edit % 5));
    voltage.Values().lo.SetValue(static_cast<float>(-(edit % 3)));
    voltage.GetPlug("Ignore Program Change")->SetValueText(edit % 2 == 0 ? "1" : "0");
    voltage.SetMidiController(edit % 3 == 0 ? 10 : 7);
    voltage.SetMidiNrpn(edit % 100);
    list.SetPatchIntValue(program, edit % 7);
    list.GetPlug("Ignore Program Change")->SetValueText(edit % 3 == 0 ? "1" : "0");
    waveform->ForwardNotice(waveform, plug_notice::kListChanged);
    level.ScaleFeature().SetValue(static_cast<short>(edit % 3));
    voltage.Refresh();
    list.Refresh();
    level.Refresh();
    // 7 and 4 share no factor, so edits 0, 7, 14 and 21 select programs 0, 3, 2 and 1.
    if (edit % 7 == 0) patch.container->SetCurrentProgram(program);
  }
  // Nothing between the thread's start and the join may return early, as a failed ASSERT would:
  // destroying a joinable std::thread terminates the program.
  playing = false;
  audio.join();
  // The engine is read only after the join. For the last edit, 2999 % 5 is 4, which makes hi 14.
  EXPECT_EQ(list_engine.GetBounds().highest, 6);
  EXPECT_EQ(voltage_engine.GetBounds().hi, 14.0f);  // the last edit's
}

}  // namespace
