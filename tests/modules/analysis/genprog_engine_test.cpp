// "GenProg" and its trigger on the engine: what a recording holds, when the test notes go out,
// and the cycle of Original, Clone, panel and silence in both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "genprog_rig.h"

namespace genprog_test {
namespace {

constexpr double kRate = 44100.0;

int NoteMessage(int status, int note, int velocity) { return status | note << 8 | velocity << 16; }

TEST(GenProgEngine, RecordsASteadySineAtBinSixtyFourInItsTwoBands) {
  GenProgRig rig({.original = SteadySine(2756.25, 0.25, kRate)});
  rig.Run(kRecording + kBlock);
  const GenProgSpectra& spectra = rig.panel->GetSpectra();
  // The first frame holds the silence before the note.
  for (int frame = 1; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) {
      const float level = spectra.Original(frame, band);
      if (band == 171 || band == 172) {
        // Bins 63 and 64 at -3 and 0 dB, bin 65 at -3 dB.
        ASSERT_NEAR(level, band == 171 ? 1.0121f : 0.9247f, 1e-3f) << frame;
      } else {
        ASSERT_EQ(level, 0.0f) << "frame " << frame << ", band " << band;
      }
    }
  }
}

TEST(GenProgEngine, RecordsSilenceAsZeroAndNoNumbersAsSilence) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const auto& sound : {Silence(), Sound([=](sample_clock now, sample_clock, bool) { return now % 2 ? inf : nan; })}) {
    GenProgRig rig({.original = sound, .clone = sound});
    rig.Run(kCloneDone + kBlock);
    const GenProgSpectra& spectra = rig.panel->GetSpectra();
    for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
      for (int band = 0; band < GenProgSpectra::kBands; ++band) {
        ASSERT_EQ(spectra.Original(frame, band), 0.0f);
        ASSERT_EQ(spectra.Test(frame, band), 0.0f);
      }
    }
    // And a Clone that sounds no numbers counts as silent: it is recorded again.
    rig.RunRefreshes();
    rig.Run(4 * kBlock);
    EXPECT_EQ(NoteOns(*rig.clone_notes).size(), 2u);
  }
}

TEST(GenProgEngine, RecordsNoBandsAtEightyHertz) {
  GenProgRig rig({.sample_rate = 80.0f, .original = SteadySine(10.0, 0.5, 80.0)});
  rig.Run(kRecording + kBlock);
  for (int frame = 0; frame < GenProgSpectra::kFrames; ++frame) {
    for (int band = 0; band < GenProgSpectra::kBands; ++band) ASSERT_EQ(rig.panel->GetSpectra().Original(frame, band), 0.0f);
  }
}

TEST(GenProgEngine, PlaysEachTestNoteAtTheTriggersClock) {
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, kRate), .clone = NoteTone(1000.0, 0.5, kRate)});
  rig.Run(kCloneNote + 10000 + kBlock);
  const std::vector<midi_event> original = rig.original_notes->GetEvents();
  ASSERT_EQ(original.size(), 2u);
  EXPECT_EQ(original[0].time, 0);
  EXPECT_EQ(original[0].message, NoteMessage(0x90, 0x26, 0x64));
  EXPECT_EQ(original[1].time, 10000);
  EXPECT_EQ(original[1].message, NoteMessage(0x80, 0x26, 0x41));
  const std::vector<midi_event> clone = rig.clone_notes->GetEvents();
  ASSERT_EQ(clone.size(), 2u);
  EXPECT_EQ(clone[0].time, kCloneNote) << "within one sub-block after the Original's last frame";
  EXPECT_EQ(clone[0].message, NoteMessage(0x90, 0x26, 0x64));
  EXPECT_EQ(clone[1].time, kCloneNote + 10000);
  EXPECT_EQ(clone[1].message, NoteMessage(0x80, 0x26, 0x41));
  // Its clock must stay where the instruments read next: it never leaves the run list.
  rig.trigger->Sleep();
  EXPECT_TRUE(rig.master.IsInRunList(*rig.trigger));
}

TEST(GenProgEngine, WithoutATriggerShowsTheMessageAsksToStopAndRecordsNothing) {
  GenProgRig rig({.trigger = false, .original = SteadySine(1000.0, 0.5, kRate)});
  rig.panel->SetName("My GenProg");
  rig.Run(kRecording + kBlock);
  EXPECT_EQ(rig.application.messages,
            std::vector<std::string>{"My GenProg : You need a 'GenProg Trigger unit' to trigger the two synths"});
  EXPECT_TRUE(rig.master.IsStopRequested());
  EXPECT_EQ(rig.application.queue.GetCount(), 0u);
  for (int band = 0; band < GenProgSpectra::kBands; ++band) EXPECT_EQ(rig.panel->GetSpectra().Original(50, band), 0.0f);
}

TEST(GenProgEngine, CompareRecordsThePairAsksToStopAndRecordsTheCloneAgainAfterItsSilence) {
  GenProgRig rig({.mode = "1", .original = NoteTone(1000.0, 0.5, kRate), .clone = NoteTone(1000.0, 0.5, kRate)});
  rig.Run(kCloneDone);
  EXPECT_FALSE(rig.master.IsStopRequested());
  rig.Run(2 * kBlock);
  EXPECT_TRUE(rig.master.IsStopRequested()) << "only panel notices stop";
  EXPECT_GE(rig.application.queue.GetCount(), 1u);
  EXPECT_EQ(rig.panel->GetSearch(), nullptr) << "no population";
  EXPECT_EQ(rig.panel->GetSpectra().clone_recordings.load(), 0);
  EXPECT_EQ(NoteOns(*rig.clone_notes), (std::vector<sample_clock>{kCloneNote, kCloneDone + kBlock}));
  EXPECT_EQ(rig.genprog->GetPauseCount(), 0);
}

TEST(GenProgEngine, ProgramWaitsForThePanelThenRecordsTheCloneOnceItIsSilent) {
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, kRate), .clone = NoteTone(1000.0, 0.5, kRate)});
  rig.Run(kCloneDone + kBlock);
  EXPECT_EQ(rig.panel->GetSpectra().clone_recordings.load(), 1);
  EXPECT_GE(rig.application.queue.GetCount(), 1u);
  // Each further call waits 100 ms for the panel's answer.
  rig.Run(2 * kBlock);
  EXPECT_EQ(rig.genprog->GetPauseCount(), 2 * ug_genprog::kPausesPerCall);
  EXPECT_EQ(NoteOns(*rig.clone_notes).size(), 1u);

  // The panel scores the identical, aligned recordings as a perfect match and answers.
  rig.RunRefreshes();
  ASSERT_NE(rig.panel->GetSearch(), nullptr);
  EXPECT_EQ(rig.panel->GetSearch()->GetFitness(0), 0.0f);
  const sample_clock answered = rig.master.GetEngineClock();
  rig.Run(4 * kBlock);
  // 100 silent samples: the end of the second sub-block after the notice.
  EXPECT_EQ(NoteOns(*rig.clone_notes), (std::vector<sample_clock>{kCloneNote, answered + 2 * kBlock}));
  EXPECT_EQ(rig.genprog->GetPauseCount(), 2 * ug_genprog::kPausesPerCall);
}

TEST(GenProgEngine, ProgramWaitsOnlyWhileIdleCallsComeAndRestsUntilTheyDo) {
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, kRate), .clone = NoteTone(1000.0, 0.5, kRate)});
  rig.application.idle_calls_come = false;  // no editor, and a host that does not idle
  rig.Run(kCloneDone + 8 * kBlock);
  EXPECT_EQ(rig.genprog->GetPauseCount(), 0) << "no answer can come";
  EXPECT_EQ(NoteOns(*rig.clone_notes).size(), 1u);

  rig.application.idle_calls_come = true;
  rig.Run(kBlock);
  EXPECT_EQ(rig.genprog->GetPauseCount(), ug_genprog::kPausesPerCall);
  rig.RunRefreshes();
  const sample_clock answered = rig.master.GetEngineClock();
  rig.Run(4 * kBlock);
  EXPECT_EQ(NoteOns(*rig.clone_notes), (std::vector<sample_clock>{kCloneNote, answered + 2 * kBlock}));
}

// A host call of several slices waits once at most: 100 ms, not 100 ms a slice.
TEST(GenProgEngine, ALongHostCallWaitsOnce) {
  GenProgRig rig({.original = NoteTone(1000.0, 0.5, kRate), .clone = NoteTone(1000.0, 0.5, kRate)});
  rig.Run(kCloneDone + kBlock);
  const long before = rig.genprog->GetPauseCount();
  rig.RunCall(4 * rig.master.GetSubBlockSize());
  EXPECT_EQ(rig.genprog->GetPauseCount(), before + ug_genprog::kPausesPerCall);
}

TEST(GenProgEngine, PausesEndOnceANoticeWaitsOrTheEngineIsAskedToStop) {
  GenProgRig rig;
  rig.Run(kCloneDone + 2 * kBlock);
  const long waited = rig.genprog->GetPauseCount();
  ASSERT_EQ(waited, ug_genprog::kPausesPerCall);
  // More notices than the ring holds: the rest wait beside it for the window thread.
  for (int i = 0; i < 2 * UiNotifyRing::kSlots; ++i) rig.genprog->PostUiNotify(7, i);
  rig.Run(kBlock);
  EXPECT_TRUE(rig.master.HasUiBacklog());
  EXPECT_EQ(rig.genprog->GetPauseCount(), waited);
  rig.master.FlushUiNotifications();
  rig.master.RequestStop();
  rig.Run(2 * kBlock);
  EXPECT_EQ(rig.genprog->GetPauseCount(), waited);
}

TEST(GenProgEngine, ACloneThatNeverFallsSilentIsNotRecordedAgain) {
  GenProgRig rig({.clone = SteadySine(1000.0, 0.5, kRate)});
  rig.Run(kCloneDone + kBlock);
  rig.RunRefreshes();
  rig.Run(20 * kBlock);
  EXPECT_EQ(NoteOns(*rig.clone_notes).size(), 1u);
  EXPECT_EQ(rig.genprog->GetPauseCount(), 0) << "a sounding Clone is not waited for";
}

}  // namespace
}  // namespace genprog_test
