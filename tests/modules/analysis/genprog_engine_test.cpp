// "GenProg" and its trigger on the engine: what a recording holds, when the test notes go out,
// and the cycle of Original, Clone, panel and silence in both modes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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
  // While the host idles on its window thread, each further call waits 100 ms for the answer.
  for (int call = 0; call < 2; ++call) {
    rig.application.IdleOnAnotherThread();
    rig.Run(kBlock);
  }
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

// An answer comes only with an idle call from another thread: a host that does not idle, that
// stopped idling, or that idles on its audio thread (as command-line renderers do) is not kept
// waiting, and a long host call of many slices waits once at most.
TEST(GenProgEngine, ProgramWaitsOnlyWhileIdleCallsComeFromAnotherThread) {
  struct Case {
    const char* what;
    std::function<void(GenProgRig&)> idle;  // before each call
    int calls;
    int call_length;
    long pauses;
  };
  const Case cases[] = {
      {"a host that does not idle", [](GenProgRig&) {}, 8, kBlock, 0},
      {"one that idles on its window thread", [](GenProgRig& rig) { rig.application.IdleOnAnotherThread(); }, 3,
       kBlock, 3 * ug_genprog::kPausesPerCall},
      {"one that idled once, then stopped", [](GenProgRig& rig) {
         if (rig.genprog->GetPauseCount() == 0) rig.application.IdleOnAnotherThread();
       }, 8, kBlock, ug_genprog::kPausesPerCall},
      {"one that idles on its audio thread", [](GenProgRig& rig) { rig.application.NoteIdleCall(); }, 8, kBlock, 0},
      {"calls of 64 slices", [](GenProgRig& rig) { rig.application.IdleOnAnotherThread(); }, 2, 64 * kBlock,
       2 * ug_genprog::kPausesPerCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GenProgRig rig({.original = NoteTone(1000.0, 0.5, kRate), .clone = NoteTone(1000.0, 0.5, kRate)});
    rig.Run(kCloneDone + kBlock);
    for (int call = 0; call < c.calls; ++call) {
      c.idle(rig);
      rig.RunCall(c.call_length);
    }
    EXPECT_EQ(rig.genprog->GetPauseCount(), c.pauses);
    EXPECT_EQ(NoteOns(*rig.clone_notes).size(), 1u) << "no answer yet";
    // The answer, whenever it comes, is taken.
    rig.RunRefreshes();
    const sample_clock answered = rig.master.GetEngineClock();
    rig.Run(4 * kBlock);
    EXPECT_EQ(NoteOns(*rig.clone_notes), (std::vector<sample_clock>{kCloneNote, answered + 2 * kBlock}));
  }
}

TEST(GenProgEngine, PausesEndOnceANoticeWaitsOrTheEngineIsAskedToStop) {
  GenProgRig rig;
  rig.Run(kCloneDone + kBlock);
  rig.application.IdleOnAnotherThread();
  rig.Run(kBlock);
  const long waited = rig.genprog->GetPauseCount();
  ASSERT_EQ(waited, ug_genprog::kPausesPerCall);
  // More notices than the ring holds: the rest wait beside it for the window thread.
  for (int i = 0; i < 2 * UiNotifyRing::kSlots; ++i) rig.genprog->PostUiNotify(7, i);
  rig.Run(kBlock);
  EXPECT_TRUE(rig.master.HasUiBacklog());
  EXPECT_EQ(rig.genprog->GetPauseCount(), waited);
  rig.master.FlushUiNotifications();
  rig.master.RequestStop();
  rig.application.IdleOnAnotherThread();
  rig.Run(2 * kBlock);
  EXPECT_EQ(rig.genprog->GetPauseCount(), waited);
}

TEST(GenProgEngine, ACloneThatNeverFallsSilentIsNotRecordedAgain) {
  GenProgRig rig({.clone = SteadySine(1000.0, 0.5, kRate)});
  rig.Run(kCloneDone + kBlock);
  rig.RunRefreshes();
  for (int call = 0; call < 20; ++call) {
    rig.application.IdleOnAnotherThread();
    rig.Run(kBlock);
  }
  EXPECT_EQ(NoteOns(*rig.clone_notes).size(), 1u);
  EXPECT_EQ(rig.genprog->GetPauseCount(), 0) << "a sounding Clone is not waited for";
}

}  // namespace
}  // namespace genprog_test
