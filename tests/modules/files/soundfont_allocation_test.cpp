// The SoundFont player on the audio thread with its panel's reference bank: sixteen voices,
// program changes, bank selects and the panel's notices allocate nothing once running.
#include <gtest/gtest.h>

#include "modules/files/ctl_sample_play2.h"
#include "modules/files/ug_sample_player2.h"
#include "reference_bank.h"
#include "soundfont_panels.h"
#include "support/allocation_counter.h"
#include "engine/voice.h"
#include "support/bench_modules.h"

namespace files_test {
namespace {

using engine_test::CountAllocations;

class SoundFontAllocationTest : public SoundFontPanels {
 protected:
  static constexpr int kVoices = 16;
  static constexpr int kBlocks = 20;

  SoundFontAllocationTest() {
    document.data_files["TimGM6mb.sf2"] = ReadWholeFile(kReferenceBank);
    // The same bytes under a second name, so that changing the panel's file name swaps banks
    // without changing the sound data.
    document.data_files["again.sf2"] = document.data_files["TimGM6mb.sf2"];
    panel = &AddPanel<Ctl_SamplePlay2>("Soundfont Player");
    panel->SetValueText("TimGM6mb");
    SetPolyphony(*root, kVoices);
    player = &BuildEngine<ug_sample_player2>(*panel);
    feed = &Add<engine_test::MidiFeed>();
    Connect(*feed, 0, *player, ug_sample_player2::kMidiIn);
    // Room made ahead, so that up to 4096 recorded refreshes don't grow this vector inside a
    // counted run.
    app.refreshes.reserve(1 << 12);
    FinishBuild();
    Start();
  }
  void Notes(int status) {
    // Sixteen different keys, 40 to 70 in steps of two, at velocity 100; the same keys with status
    // 0x80 end them.
    for (int voice = 0; voice < kVoices; ++voice) Send(status | (40 + 2 * voice) << 8 | 100 << 16);
  }
  void Send(int message) { feed->Send(master.GetEngineClock(), message); }
  // Counts while the engine runs 20 host blocks; sending messages and working the panel happen
  // before it, outside the count.
  long CountedRun() {
    return CountAllocations([this] { Run(kBlocks * kHostBlock); });
  }

  Ctl_SamplePlay2* panel = nullptr;
  ug_sample_player2* player = nullptr;
  engine_test::MidiFeed* feed = nullptr;
};

TEST_F(SoundFontAllocationTest, VoicesChangesAndNoticesAllocateNothing) {
  const char* steps[] = {"sixteen voices", "program change", "bank select", "notice 1", "notice 9"};
  // Twice: the first pass lets what grows on first use (the engine's event pool) grow.
  for (int pass = 0; pass < 2; ++pass) {
    long counts[5];
    Notes(0x90);
    counts[0] = CountedRun();
    // The last voice must be busy, or the counts would not cover sixteen sounding voices.
    EXPECT_NE(static_cast<ug_sample_player2&>(*root->GetVoiceAt(kVoices - 1).GetNoteSource()).GetStage(),
              ug_sample_player2::kIdle);
    Send(0xC0 | 24 << 8);
    counts[1] = CountedRun();
    // Controller 0 with value 0 on the first channel: a bank select.
    Send(0xB0);
    counts[2] = CountedRun();
    panel->OpenMenu(Ctl_Soundfont_base::kProgramMenu);
    // Program 40 in the first pass and 41 in the second, each differing from the 24 sent above.
    panel->OnMenuCommand(view_kind::kPanel, menu_command::kFirstProgram + 40 + pass);
    counts[3] = CountedRun();
    EXPECT_EQ(panel->GetBank()->channels[0].program.load(), 40 + pass);
    // Notes are started again so that the bank is changed under sounding voices.
    Notes(0x90);
    panel->SetValueText(pass == 0 ? "again" : "TimGM6mb");
    counts[4] = CountedRun();
    Notes(0x80);
    Run(kBlocks * kHostBlock);
    if (pass == 0) continue;
    for (int step = 0; step < 5; ++step) EXPECT_EQ(counts[step], 0) << steps[step];
  }
  // One opening in the constructor and one for each pass's change of name.
  EXPECT_EQ(document.opened.size(), 3u);
}

}  // namespace
}  // namespace files_test
