// The voice monitor reports a silent voice to its note source, which puts it to sleep.
#include <gtest/gtest.h>

#include <algorithm>

#include "voice_patch.h"

namespace engine_test {
namespace {

constexpr int kNote = 60;

class VoiceMonitorTest : public VoicePatch {
 protected:
  // Plays a note on voice 0 from sample 10, held until release; answers the times at which
  // voice 0 was reported.
  std::vector<sample_clock> ReportsOfVoiceZero() const {
    std::vector<sample_clock> times;
    for (const auto& suspend : Suspends()) {
      if (suspend.voice == 0) times.push_back(suspend.time);
    }
    return times;
  }
  void HoldUntil(sample_clock release) {
    root->NoteOn(10, 0, kNote, 100, -1);
    Run(static_cast<int>(release / kHostBlock * kHostBlock));
    EXPECT_TRUE(ReportsOfVoiceZero().empty()) << "reported while held";
    root->NoteOff(release, 0, kNote, 0);
  }
};

TEST_F(VoiceMonitorTest, AReleasedVoiceIsReportedOnceTheMarginHasPassed) {
  BuildPatch(2);  // the sound keeps its level after the release: static all along
  Start();
  HoldUntil(1000);
  Run(2 * kHostBlock);  // to 1088; at 1024, a point of the sleep grid, the release is 24 samples old
  EXPECT_TRUE(ReportsOfVoiceZero().empty());
  Run(2 * kHostBlock);  // the report of the grid's next point is taken as the slice after it begins
  EXPECT_EQ(ReportsOfVoiceZero(), std::vector<sample_clock>{1152});
  EXPECT_TRUE(root->GetVoiceAt(0).IsAsleep());
  EXPECT_EQ(root->GetVoiceAt(0).GetReleaseTime(), 1000u);  // kept for the order of free voices
  EXPECT_TRUE(sound->HasFlag(ug_flags::kAsleep));
  EXPECT_FALSE(master.IsInRunList(*sound));
  EXPECT_FALSE(source->HasFlag(ug_flags::kAsleep));  // the note source stays awake
}

// A full step of the sleep grid (two sub-blocks here), whatever the sub-block size.
TEST_F(VoiceMonitorTest, AVoiceIsReportedOnlyAfterAFullStaticGridStep) {
  BuildPatch(2, 100);  // the sound streams from the release at 1000 to 1100
  Start();
  HoldUntil(1000);
  // To 1280: at the grid's point 1152 static for 52 samples, at the sub-block end 1216 for 116.
  Run(5 * kHostBlock);
  EXPECT_TRUE(ReportsOfVoiceZero().empty());
  Run(kHostBlock);
  EXPECT_EQ(ReportsOfVoiceZero(), std::vector<sample_clock>{1280});
}

TEST_F(VoiceMonitorTest, AHeldSilentNoteIsNeverReported) {
  BuildPatch(2);
  Start();
  root->NoteOn(10, 0, kNote, 100, -1);
  Run(200 * kHostBlock);
  EXPECT_TRUE(ReportsOfVoiceZero().empty());
  EXPECT_FALSE(root->GetVoiceAt(0).IsAsleep());
}

TEST_F(VoiceMonitorTest, AVoiceNeverPlayedSleepsAndWakesForItsFirstNote) {
  BuildPatch(2);
  Start();
  Run(5 * kHostBlock);  // reported at 256, put to sleep as the next slice begins
  const Voice& second = root->GetVoiceAt(1);
  ASSERT_TRUE(second.IsAsleep());
  ug_base& second_sound = second.GetModule(1);
  EXPECT_TRUE(second_sound.HasFlag(ug_flags::kAsleep));
  root->NoteOn(5 * kHostBlock + 5, 0, kNote, 100, 1);
  EXPECT_FALSE(second.IsAsleep());
  EXPECT_FALSE(second_sound.HasFlag(ug_flags::kAsleep));
  Run(kHostBlock);
  EXPECT_EQ(out->samples.back(), 1.0f);
}

}  // namespace
}  // namespace engine_test
