// The two sequencers while their engines run on an audio thread: the window thread edits
// patterns, cells, the chain, the mode and the tempo and takes the engines' beat and bar, while
// the engines build bars from the same patterns, without a lock. The ThreadSanitizer tree builds
// and runs this program.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/container.h"
#include "engine/midi_buffers.h"
#include "engine/ug_container.h"
#include "modules/midi/drum_seq.h"
#include "modules/midi/step_seq2.h"
#include "running_document.h"

namespace {

void SetText(CPattSeq& seq, const char* name, const std::string& text) {
  generic_parameter* parameter = seq.FindParameter(name, false);
  ASSERT_NE(parameter, nullptr) << name;
  parameter->SetValueText(text);
}

// One round of what the panel does, varied by the round's number.
void Edit(CStepSeq2& steps, CDrumSeq& drums, int round) {
  const int pattern = round % 4;
  steps.SetPattern(pattern);
  SetText(steps, "StepCount", std::to_string(1 + round % 3));
  SetText(steps, "Note", round % 2 == 0 ? "C5" : "***");
  SetText(steps, "Velocity", std::to_string(round % 128));
  steps.FindParameter("Slide", false)->SetValueNormalised(static_cast<float>(round % 2));
  SetText(steps, "BPM", std::to_string(250 + round % 50));
  steps.CopyPattern(pattern, pattern + 1, pattern + 2);

  drums.SetBar(round % 5);
  drums.SetPattern(pattern);  // in song mode: the bar's chain entry
  drums.SelectRow(1 + round % 16);
  drums.SetStepBit(round % 2, round % 3 != 0);
  SetText(drums, "StepCount", std::to_string(1 + round % 2));
  if (round % 7 == 0) drums.ClearPattern(true);
  steps.Refresh();
  drums.Refresh();
}

TEST(SequencerThreads, TheWindowThreadEditsWhileTheEnginesPlay) {
  container_engine_test::RunningDocument document;
  std::unique_ptr<CContainer> root(dynamic_cast<CContainer*>(CDocOb::CreateByName("Container").release()));
  root->SetDocument(&document);
  auto& steps = dynamic_cast<CStepSeq2&>(root->AddObject(CDocOb::CreateByName("Step Sequencer")));
  auto& drums = dynamic_cast<CDrumSeq&>(root->AddObject(CDocOb::CreateByName("Drum Sequencer")));
  drums.SetMode(true);

  std::unique_ptr<ug_base> engine = root->CreateEngineObject();
  root->FinishEngineBuild();
  ASSERT_NE(steps.GetEngineObject(), nullptr);
  midi_input played(steps.GetEngineObject()->GetPlugByName("MIDI Out")->GetMidiOutput());
  document.master.Start(dynamic_cast<ug_container&>(*engine));
  document.master.SetRunning(true);
  // Read at every block, as a module reads: a reader that stops reading holds up nobody and on
  // its next look reads only what is recent.
  bool noteOn = false;
  const int rounds = document.RunBlocksWhile(
      3000, [&](int round) { Edit(steps, drums, round); },
      [&] {
        while (!played.IsEmpty()) {
          if ((played.Read().message & 0xF0) == 0x90) noteOn = true;
        }
      });
  document.master.SetRunning(false);
  EXPECT_GT(rounds, 0);
  EXPECT_TRUE(noteOn);
  engine.reset();
}

}  // namespace
