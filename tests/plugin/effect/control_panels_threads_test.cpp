// A list entry, a knob and the meters on a headless editor: the window thread clicks the list
// entry's step button and drains and paints the refreshes at each idle call while a host thread
// plays notes, MIDI controllers for both controls and program changes through the patch. The
// effect is made in the program (as the demo's editor tests make it), from a project written as
// the ".dat" beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/control.h"
#include "document/cug.h"
#include "document/plug.h"
#include "modules/ui/ctl_combo.h"
#include "modules/ui/meter_panels.h"
#include "modules/ui/ug_combobox.h"
#include "widgets/bitmap_control.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"
#include "plugin/ov_vst_editor.h"

namespace effect_test {
namespace {

constexpr VstInt32 kBlock = 64;
constexpr int kWaveController = 7;
constexpr int kLevelController = 1;

// The host's MIDI plays a voice and reaches "Patch Select" and the automator; a list entry as an
// LED stack chooses the oscillator's waveform, a knob sets nothing; an LED, a peak meter and a
// volt meter show the oscillator.
std::vector<std::uint8_t> ControlPanelsProject() {
  Project project("Controls");
  CUG& programs = project.Add("Patch Select");
  project.ConnectToOutside(programs.GetPlug("MIDI In"));
  project.Document().SetProgramCount(2);
  CUG& automator = project.Add("MIDI Automator");
  project.Connect(programs.GetPlug("MIDI In")->GetConnectedPlug(), automator.GetPlug("MIDI In"));
  CUG& voice = project.Add("Midi to CV");
  project.Connect(programs.GetPlug("MIDI In")->GetConnectedPlug(), voice.GetPlug("MIDI In"));
  CUG& oscillator = project.Add("Oscillator");
  project.Connect(voice.GetPlug("Pitch"), oscillator.GetPlug("Pitch"));
  project.ConnectToOutside(oscillator.GetPlug("Audio Out"));
  auto& wave = dynamic_cast<CControl&>(project.Add("List Entry"));
  project.Connect(wave.GetPlug("Choice"), oscillator.GetPlug("Waveform"));
  wave.GetPlug("Appearance")->SetValueText("1");
  wave.SetMidiController(kWaveController);
  wave.SetViewRect(view_kind::kPanel, {10, 10, 120, 110});
  auto& level = dynamic_cast<CControl&>(project.Add("Slider"));
  level.GetPlug("Appearance")->SetValueText("3");
  level.SetMidiController(kLevelController);
  level.SetViewRect(view_kind::kPanel, {130, 10, 200, 110});
  const struct {
    const char* type;
    const char* title;
  } meters[] = {{"LED Indicator", "Lamp"}, {"Peak Meter", "Peak"}, {"Volt Meter", "Volts"}};
  int x = 210;
  for (const auto& meter : meters) {
    CUG& display = project.Add(meter.type);
    project.Connect(oscillator.GetPlug("Audio Out"), display.GetPlug("Signal in"));
    display.SetName(meter.title);  // after the line, which names it after the output
    display.SetViewRect(view_kind::kPanel, {x, 10, x + 50, 110});
    x += 60;
  }
  wave.SetName("Wave");
  project.Document().SetEditorSize(400, 120);
  return project.Bytes();
}

// In turn: a note on, a controller for each control, a program change, a note off.
VstMidiEvent EventAt(int block) {
  const int value = block * 13 % 128;
  switch (block % 5) {
    case 0: return Midi(0, 0x90, 48 + block % 24, 100);
    case 1: return Midi(0, 0xB0, kWaveController, value);
    case 2: return Midi(0, 0xB0, kLevelController, value);
    case 3: return Midi(0, 0xC0, block / 5 % 2, 0);
    default: return Midi(0, 0x80, 48 + (block - 4) % 24, 0);
  }
}

TEST(ControlPanelsThreadsTest, TheEditorStepsAListAndShowsTheMetersWhileTheHostPlaysAndAutomates) {
  WriteBesideProgram(ControlPanelsProject());
  DemoEffect effect(kBlock);
  ASSERT_TRUE(effect.Made());
  ASSERT_TRUE(effect.OpenEditor());
  auto* wave = dynamic_cast<Ctl_Combo*>(ModuleOf(effect.Editor(), "Wave"));
  auto* peak = dynamic_cast<MeterPanel*>(ModuleOf(effect.Editor(), "Peak"));
  ASSERT_NE(wave, nullptr);
  ASSERT_NE(peak, nullptr);
  effect.Dispatch(effEditIdle);
  const Rect button = BitmapOf(effect.Editor(), *wave, "button_sm").GetRectInWindow();
  const Point step{static_cast<std::int32_t>(button.left + 8), static_cast<std::int32_t>(button.top + 8)};
  float loudest = -1000.0f;  // the end may fall in a release, so the loudest reading shows the notes
  WhileTheHostPlays(effect, EventAt, [&] {
    for (int round = 0; round < 60; ++round) {
      effect.Click(step);
      effect.Dispatch(effEditIdle);
      loudest = std::max(loudest, peak->GetReading());
    }
    // On a loaded machine the host thread may have played few blocks by now: idle on until the
    // meter has shown a note (bounded).
    for (int round = 0; round < 100000 && loudest <= 0.0f; ++round) {
      effect.Dispatch(effEditIdle);
      loudest = std::max(loudest, peak->GetReading());
    }
  });
  // A click and a controller that crossed while both threads ran may leave the sides apart; a
  // click once the host is still, after the last controller reached the panel, joins them.
  effect.Dispatch(effEditIdle);
  effect.Click(step);
  effect.Run(1);
  effect.Dispatch(effEditIdle);
  const auto* engine = dynamic_cast<const ug_combobox*>(wave->GetEngineObject());
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(wave->GetPatchIntValue(-1), engine->GetChoice()) << "the panel shows the engine's last choice";
  EXPECT_EQ(engine->GetBounds().highest, 6) << "the oscillator's seven waveforms";
  EXPECT_GT(loudest, 0.0f) << "the meter followed the notes";
}

}  // namespace
}  // namespace effect_test
