// Panel modules in 8 voices: every voice's envelope holds the newest segment table by its own
// count while a drag on the panel's window edits it on another thread, nothing held is freed, and
// every count is back to 0 once the engine is gone. Voice clones of a wave shaper read voice 0's
// curve, also while its window's drags move the points.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>
#include <vector>

#include "modules/signal/ug_envelope_ms.h"
#include "modules/signal/ug_wave_shaper.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape.h"
#include "panel_screens.h"
#include "voice_panels.h"

namespace {

using Record = SegmentTableRecords::Record;

constexpr short kVoices = 8;

std::vector<const ug_envelope_ms*> Envelopes(const panel_test::VoicePanels& patch) {
  std::vector<const ug_envelope_ms*> envelopes;
  for (int v = 0; v < patch.root->GetVoiceCount(); ++v) {
    auto* source = dynamic_cast<engine_test::GateNoteSource*>(patch.root->GetVoiceAt(v).GetNoteSource());
    for (ug_base* module : source->envelopes) envelopes.push_back(dynamic_cast<const ug_envelope_ms*>(module));
  }
  return envelopes;
}

// Runs the edits on this thread while another processes blocks, then the last notices, some of
// which waited beside the full ring for the window thread's idle.
template <class Edits>
void EditWhilePlaying(panel_test::VoicePanels& patch, Edits edits) {
  std::atomic<bool> playing = true;
  std::thread audio([&] {
    while (playing.load()) patch.master.ProcessBlock(64);
  });
  edits();
  playing = false;
  audio.join();
  for (int i = 0; i < 4; ++i) {
    patch.master.ProcessBlock(64);
    patch.master.FlushUiNotifications();
  }
}

TEST(VoiceRecordsTest, EditsWhileEightVoicesPlay) {
  panel_test::VoicePanels patch(kVoices);
  auto& env = patch.AddVoicePanel<Ctl_Env_Edit>("Multistage Env", "Gate", "Signal Out");
  patch.Start();
  ASSERT_EQ(patch.root->GetVoiceCount(), kVoices);

  // The sustain point of the default envelope, dragged up and down a pixel 500 times.
  panel_test::OwnerDrawnScreen shown(env, {0, 0, 100, 50});
  platform::ui::HeadlessScreen& screen = shown.screen;
  screen.Move(13, 5);
  screen.Press();
  ASSERT_EQ(env.GetCurrentPoint(), 1);
  EditWhilePlaying(patch, [&] {
    for (int move = 0; move < 500; ++move) screen.Move(13, move % 2 == 0 ? 6 : 5);
    screen.Release();
  });
  EXPECT_NE(env.GetPatchValueText(-1), Ctl_Env_Edit::kDefaultText) << "the drag wrote the text";

  const std::vector<const ug_envelope_ms*> envelopes = Envelopes(patch);
  ASSERT_EQ(envelopes.size(), static_cast<std::size_t>(kVoices));
  std::map<const Record*, int> holders;
  for (const ug_envelope_ms* envelope : envelopes) {
    ASSERT_NE(envelope, nullptr);
    ++holders[envelope->GetHeldRecord()];
    EXPECT_EQ(envelope->GetHeldRecord(), env.GetSegmentTables().Newest());
  }
  int kept = 0;
  env.GetSegmentTables().Visit([&](const Record& record) {
    ++kept;
    EXPECT_EQ(record.users.load(), holders.count(&record) != 0 ? holders[&record] : 0);
    holders.erase(&record);
  });
  EXPECT_TRUE(holders.empty()) << "a held record was freed";
  EXPECT_LE(kept, 2 + kVoices) << "records nobody holds are freed";

  patch.master.SetRunning(false);
  patch.root.reset();
  env.GetSegmentTables().Visit([](const Record& record) { EXPECT_EQ(record.users.load(), 0); });
}

TEST(VoiceRecordsTest, ShaperClonesReadVoiceZerosCurve) {
  panel_test::VoicePanels patch(4);
  auto& shaper = patch.AddVoicePanel<Ctl_WaveShape>("WaveShaper", "Signal In", "Signal Out");
  patch.Start();
  patch.master.ProcessBlock(64);
  const auto* first = dynamic_cast<const ug_wave_shaper*>(shaper.GetEngineObject());
  ASSERT_NE(first, nullptr);
  int clones = 0;
  for (const ug_base* clone = first->GetNextClone(); clone != nullptr; clone = clone->GetNextClone()) {
    EXPECT_EQ(dynamic_cast<const ug_wave_shaper*>(clone)->GetCurveTable(), first->GetCurveTable());
    ++clones;
  }
  EXPECT_EQ(clones, 3);
}

TEST(VoiceRecordsTest, ShaperDragsWhileEightVoicesPlay) {
  panel_test::VoicePanels patch(kVoices);
  auto& shaper = patch.AddVoicePanel<Ctl_WaveShape>("WaveShaper", "Signal In", "Signal Out");
  patch.Start();
  panel_test::OwnerDrawnScreen shown(shaper, {0, 0, 100, 100});
  platform::ui::HeadlessScreen& screen = shown.screen;
  EditWhilePlaying(patch, [&] {
    for (int drag = 0; drag < 200; ++drag) {
      screen.Move(50, drag % 2 == 0 ? 50 : 40);
      screen.Press();
      screen.Move(50, drag % 2 == 0 ? 40 : 50);
      screen.Release();
    }
  });
  EXPECT_EQ(shaper.GetPoints()[5], (CurvePoint{50, 50})) << "each drag went back and forth";
  const auto* first = dynamic_cast<const ug_wave_shaper*>(shaper.GetEngineObject());
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->GetCurveTable()->GetValue(256), 0.0f) << "the table follows the last drag";
}

}  // namespace
