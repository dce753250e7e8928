// The panel's window thread against the player's audio thread: banks loaded and replaced, maps
// applied, menu choices, channel toggles and refreshes while sixteen voices play; the panel
// painted, its menus and the chooser used meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "modules/files/ctl_sample_play2.h"
#include "modules/files/ug_sample_player2.h"
#include "modules/ui/panel_screens.h"
#include "platform/ui/menu.h"
#include "soundfont_panels.h"
#include "support/bench_modules.h"

namespace files_test {
namespace {

Bytes TwoPresetBank(std::int16_t level) {
  Sf2Bank bank;
  bank.sample_data = std::vector<std::int16_t>(256, level);
  bank.samples = {{.name = "S", .start = 0, .end = 256, .loop_start = 8, .loop_end = 240, .key = 60}};
  bank.instruments = {{"I", {{{54, 1}, SampleId(0)}}}};
  bank.presets = {{"A", 0, 0, {{Instrument(0)}}}, {"B", 1, 0, {{Instrument(0)}}}, {"K", 0, 128, {{Instrument(0)}}}};
  return WriteSf2(bank);
}

class SoundFontPanelThreadsTest : public SoundFontPanels {
 protected:
  SoundFontPanelThreadsTest() {
    document.data_files["a.sf2"] = TwoPresetBank(1000);
    document.data_files["b.sf2"] = TwoPresetBank(-1000);
    panel = &AddPanel<Ctl_SamplePlay2>("Soundfont Player");
    panel->SetValueText("a");
  }
  // Sixteen voices of notes and program changes on another thread while the window thread's
  // part runs.
  void WhilePlaying(const std::function<void()>& windowPart) {
    SetPolyphony(*root, 16);
    auto& player = BuildEngine<ug_sample_player2>(*panel);
    auto& feed = Add<engine_test::MidiFeed>();
    Connect(feed, 0, player, ug_sample_player2::kMidiIn);
    FinishBuild();
    Start();
    std::atomic<bool> done{false};
    std::thread audio([&] {
      for (int block = 0; !done.load(); ++block) {
        const int note = 40 + block % 24;
        feed.Send(master.GetEngineClock(), (block % 2 == 0 ? 0x90 : 0x80) | note << 8 | 100 << 16);
        if (block % 7 == 0) feed.Send(master.GetEngineClock(), 0xC0 | (block / 7 % 2) << 8);
        Run(kHostBlock);
      }
    });
    windowPart();
    done.store(true);
    audio.join();
  }

  Ctl_Soundfont_base* panel = nullptr;
};

TEST_F(SoundFontPanelThreadsTest, BanksAndMapsChangeWhileTheEnginePlays) {
  WhilePlaying([&] {
    for (int round = 0; round < 200; ++round) {
      std::string map;
      for (int channel = 0; channel < 16; ++channel) map += round % 3 == 0 ? ",  0   1 1" : ",  0   0 1";
      panel->SetValueText((round % 4 < 2 ? "a" : "b") + map + ",");
      panel->OpenMenu(Ctl_Soundfont_base::kProgramMenu);
      panel->OnMenuCommand(view_kind::kPanel, menu_command::kFirstProgram + round % 2);
      panel->ToggleSelectedChannel();
      panel->Refresh();
      EXPECT_NE(panel->GetPlug("Patch")->GetEnumList(), "");
    }
  });
  EXPECT_NE(panel->GetBank(), nullptr);
}

// The panel on the screen: painted, its menus opened at their arrows and chosen from, and banks
// loaded as the file chooser hands them over.
TEST_F(SoundFontPanelThreadsTest, ThePanelPaintsChoosesAndLoadsWhileTheEnginePlays) {
  panel_test::BoxedPanel boxed(*panel);
  const Point origin = gui_test::BufferOrigin(*boxed.Window());
  const auto click = [&](int x, int y) {
    boxed.screen.Click(origin.x + x, origin.y + y);
    boxed.screen.Pump();
  };
  WhilePlaying([&] {
    for (int round = 0; round < 100; ++round) {
      click(96, round % 2 == 0 ? 16 : 28);  // the bank's or the program's menu
      platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
      ASSERT_NE(menu, nullptr) << "round " << round;
      const unsigned id = menu->Items()[static_cast<std::size_t>(round / 2) % menu->Items().size()].id;
      boxed.screen.DismissMenu();
      CVisualOb::MenuTarget->OnMenuCommand(static_cast<int>(id), 0, 0);
      if (round % 10 == 0) {
        click(5, 48);
        document.chooser.on_chosen(round % 20 == 0 ? "b.sf2" : "a.sf2");
      }
      panel->Refresh();
      boxed.Shot();
    }
  });
  EXPECT_NE(panel->GetBank(), nullptr);
}

}  // namespace
}  // namespace files_test
