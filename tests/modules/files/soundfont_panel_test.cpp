// The SoundFont panels' document halves: loading the named bank, the value text and its map, the
// lists and menus, the "Bank" and "Patch" pushes, channel toggles, unloading, and how the table
// and the bank follow each other with and without an engine object.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "document/list_text.h"
#include "modules/files/cosc_sf.h"
#include "modules/files/ctl_sample_play2.h"
#include "modules/files/ug_osc_sf.h"
#include "modules/files/ug_sample_player2.h"
#include "reference_bank.h"
#include "registry/class_record_catalogue.h"
#include "soundfont_panels.h"
#include "support/bench_modules.h"

namespace files_test {
namespace {

using engine_test::MidiFeed;

constexpr int kFirstEntry = menu_command::kFirstProgram;

// Preset 0 and 5 of bank 0 and preset 0 of bank 128 play one looping sample; bank 3's preset has
// no instrument.
Bytes SmallBank() {
  Sf2Bank bank;
  bank.sample_data = std::vector<std::int16_t>(64, 1000);
  bank.samples = {{.name = "S", .start = 0, .end = 64, .loop_start = 4, .loop_end = 60, .key = 69}};
  bank.instruments = {{"I", {{{54, 1}, SampleId(0)}}}};
  bank.presets = {{"Zero", 0, 0, {{Instrument(0)}}},
                  {"Five", 5, 0, {{Instrument(0)}}},
                  {"Kit", 0, 128, {{Instrument(0)}}},
                  {"Hollow", 0, 3, {{}}}};
  return WriteSf2(bank);
}

class SoundFontPanelTest : public SoundFontPanels {
 protected:
  SoundFontPanelTest() {
    document.data_files["piano.sf2"] = SmallBank();
    document.data_files["other.sf2"] = SmallBank();
  }
  // Runs the engine a block, so that it takes the notices, then the refreshes it asked for.
  void Process() {
    Run(kHostBlock);
    RunRefreshes();
  }
  void Choose(Ctl_Soundfont_base& panel, Ctl_Soundfont_base::MenuKind kind, int entry) {
    panel.OpenMenu(kind);
    panel.OnMenuCommand(view_kind::kPanel, kFirstEntry + entry);
  }
};

TEST_F(SoundFontPanelTest, ABareNameLoadsItsFileOnceAndWritesTheDefaultMap) {
  for (const bool engine : {false, true}) {
    SCOPED_TRACE(engine ? "with an engine object" : "without an engine object");
    NewEngine();
    document.opened.clear();
    auto& panel = AddPanel<Cosc_sf>("Soundfont Oscillator");
    if (engine) {
      BuildEngine<ug_osc_sf>(panel);
      FinishBuild();
      Start();
    }
    panel.SetValueText("piano");
    EXPECT_EQ(Text(panel), "piano" + DefaultMap());
    EXPECT_EQ(document.opened, (std::vector<std::string>{"piano.sf2"}));
    ASSERT_NE(panel.GetBank(), nullptr);
    if (engine) Process();
    // The bank holds the table, whoever applied it.
    EXPECT_EQ(panel.GetBank()->channels[9].bank.load(), 128);
    EXPECT_EQ(panel.GetBank()->channels[0].program.load(), 0);
    // Another map of the same file: applied to every channel, not loaded again.
    SoundFontChannelTable table{};
    table[0].bank = 128;
    table[2].program = 5;
    panel.SetValueText("piano" + FormatChannelMap(table));
    if (engine) Process();
    EXPECT_EQ(document.opened.size(), 1u);
    EXPECT_EQ(panel.GetBank()->channels[0].bank.load(), 128);
    EXPECT_EQ(panel.GetBank()->channels[2].program.load(), 5);
    EXPECT_EQ(PlugValue(panel, "Bank"), "128");
    // Plugs other than "Bank" and "Patch" keep their declared lists.
    EXPECT_EQ(List(panel, "Unused"), "sf2");
  }
}

TEST(SoundFontPanelRecords, TheCatalogueRowsMakeThePanelsAndTheirRecordsAreRegistered) {
  const std::vector<std::string> mismatches = ClassRecordMismatches();
  for (const char* name : {"Cosc_sf", "Ctl_SamplePlay2", "Ctl_Soundfont_base"}) {
    for (const std::string& mismatch : mismatches) EXPECT_EQ(mismatch.find(name), std::string::npos) << mismatch;
  }
  EXPECT_EQ(CDocOb::CreateByName("Soundfont Oscillator")->GetRuntimeClass().Name(), "Cosc_sf");
  EXPECT_EQ(CDocOb::CreateByName("Soundfont Player")->GetRuntimeClass().Name(), "Ctl_SamplePlay2");
}

TEST_F(SoundFontPanelTest, AMissingFileIsReportedAndLeavesNoBank) {
  auto& panel = AddPanel("Soundfont Player");
  panel.SetValueText("missing");
  EXPECT_EQ(document.messages, (std::vector<std::string>{"Can't load file: missing"}));
  EXPECT_EQ(panel.GetBank(), nullptr);
  EXPECT_EQ(List(panel, "Bank"), "<none>");
  EXPECT_EQ(List(panel, "Patch"), "<none>");
  EXPECT_TRUE(panel.OpenMenu(Ctl_Soundfont_base::kBankMenu).empty());
  EXPECT_TRUE(panel.GetContextMenuItems().empty());
}

TEST_F(SoundFontPanelTest, TheReferenceBanksListsAndMenus) {
  document.data_files["TimGM6mb.sf2"] = ReadWholeFile(kReferenceBank);
  auto& panel = AddPanel("Soundfont Player");
  panel.SetValueText("TimGM6mb");
  EXPECT_EQ(List(panel, "Bank"), "Bank   0=0,Bank 128=128");
  const std::string patches = List(panel, "Patch");
  EXPECT_EQ(patches.substr(0, 16), "  1 - Piano 1=0,");
  EXPECT_EQ(patches.substr(patches.size() - 18), "128 - Gun Shot=127");

  const auto banks = panel.OpenMenu(Ctl_Soundfont_base::kBankMenu);
  EXPECT_EQ(banks, (std::vector<Ctl_Soundfont_base::MenuItem>{{kFirstEntry, "Bank   0"}, {kFirstEntry + 128, "Bank 128"}}));
  const auto programs = panel.OpenMenu(Ctl_Soundfont_base::kProgramMenu);
  ASSERT_EQ(programs.size(), 128u);
  EXPECT_EQ(programs.front(), (Ctl_Soundfont_base::MenuItem{kFirstEntry, "  1 - Piano 1"}));
  const auto channels = panel.OpenMenu(Ctl_Soundfont_base::kChannelMenu);
  ASSERT_EQ(channels.size(), 16u);
  EXPECT_EQ(channels[0].text, "Chan  1");
  EXPECT_EQ(channels[15], (Ctl_Soundfont_base::MenuItem{kFirstEntry + 15, "Chan 16"}));
  EXPECT_EQ(panel.GetContextMenuItems(), (std::vector<Ctl_Soundfont_base::MenuItem>{{34924, "Unload Soundfont"}}));
}

TEST_F(SoundFontPanelTest, ABankWithoutSamplesOffersBank0AndNoPatches) {
  Sf2Bank empty;
  empty.presets = {{"Hollow", 0, 0, {{}}}};
  document.data_files["empty.sf2"] = WriteSf2(empty);
  auto& panel = AddPanel("Soundfont Player");
  panel.SetValueText("empty");
  ASSERT_NE(panel.GetBank(), nullptr);
  EXPECT_EQ(List(panel, "Bank"), "Bank 0");
  EXPECT_EQ(List(panel, "Patch"), "<none>");
}

// A preset name holding ',' or '=' stays one item of the "Patch" list, with its own program.
TEST_F(SoundFontPanelTest, PresetNamesWithCommasOrEqualsAreOnePatchEach) {
  Sf2Bank odd;
  odd.sample_data = std::vector<std::int16_t>(64, 1000);
  odd.samples = {{.name = "S", .start = 0, .end = 64, .loop_start = 4, .loop_end = 60, .key = 69}};
  odd.instruments = {{"I", {{{54, 1}, SampleId(0)}}}};
  odd.presets = {{"Str, Slow", 0, 0, {{Instrument(0)}}}, {"A=B", 1, 0, {{Instrument(0)}}}};
  document.data_files["odd.sf2"] = WriteSf2(odd);
  auto& panel = AddPanel("Soundfont Player");
  panel.SetValueText("odd");
  const std::string patches = List(panel, "Patch");
  EXPECT_EQ(EnumValueAt(patches, 0), 0) << patches;
  EXPECT_EQ(EnumValueAt(patches, 1), 1) << patches;
  EXPECT_EQ(EnumValueAt(patches, 2), std::nullopt) << patches;
  EXPECT_EQ(EnumValueToText(patches, 1), "2 - " + ListItemName("A=B"));
}

TEST_F(SoundFontPanelTest, MenuChoicesReachTheBankTheTextAndThePlugs) {
  auto& panel = AddPanel("Soundfont Player");
  panel.SetValueText("piano");
  Choose(panel, Ctl_Soundfont_base::kChannelMenu, 2);
  EXPECT_EQ(panel.GetSelectedChannel(), 2);
  Choose(panel, Ctl_Soundfont_base::kProgramMenu, 5);
  Choose(panel, Ctl_Soundfont_base::kBankMenu, 128);
  const CSoundFontBank& bank = *panel.GetBank();
  EXPECT_EQ(bank.channels[2].program.load(), 5);
  EXPECT_EQ(bank.channels[2].bank.load(), 128);
  EXPECT_EQ(bank.channels[1].program.load(), 0);
  EXPECT_EQ(PlugValue(panel, "Bank"), "128");
  EXPECT_EQ(PlugValue(panel, "Patch"), "5");
  EXPECT_EQ(Text(panel).substr(5 + 20, 10), ",128   5 1");
  // The lists follow the selected channel's bank.
  EXPECT_EQ(List(panel, "Patch"), "  1 - Kit=0");

  // A channel outside 0-15 selects nothing; a plug value outside the menus chooses nothing and
  // never reaches the module's own commands (-9 would be "toggle disabled").
  Choose(panel, Ctl_Soundfont_base::kChannelMenu, 16);
  EXPECT_EQ(panel.GetSelectedChannel(), 2);
  for (const char* value : {"-9", "-1", "200"}) panel.GetPlug("Patch")->SetValueText(value);
  EXPECT_FALSE(panel.GetDisabledFlag());
  EXPECT_EQ(bank.channels[2].program.load(), 5);
  // The "Patch" plug chooses the selected channel's program.
  panel.GetPlug("Patch")->SetValueText("0");
  EXPECT_EQ(bank.channels[2].program.load(), 0);
  EXPECT_EQ(Text(panel).substr(5 + 20, 10), ",128   0 1");
}

// The engine pushes a "Bank" or "Patch" value while the user has a menu open: the menu's
// choice still means what the menu shows.
TEST_F(SoundFontPanelTest, AnOpenMenuKeepsItsKindWhenAPlugValueArrives) {
  auto& panel = AddPanel("Soundfont Player");
  panel.SetValueText("piano");
  panel.OpenMenu(Ctl_Soundfont_base::kBankMenu);
  panel.GetPlug("Patch")->SetValueText("5");
  panel.OnMenuCommand(view_kind::kPanel, kFirstEntry + 128);
  panel.OpenMenu(Ctl_Soundfont_base::kProgramMenu);
  panel.GetPlug("Bank")->SetValueText("0");
  panel.OnMenuCommand(view_kind::kPanel, kFirstEntry + 5);
  const CSoundFontBank& bank = *panel.GetBank();
  EXPECT_EQ(bank.channels[0].bank.load(), 0);
  EXPECT_EQ(bank.channels[0].program.load(), 5);
  EXPECT_EQ(Text(panel).substr(5, 10), ",  0   5 1");

  panel.OpenMenu(Ctl_Soundfont_base::kBankMenu);
  panel.GetPlug("Patch")->SetValueText("0");
  panel.OnMenuCommand(view_kind::kPanel, kFirstEntry + 128);
  EXPECT_EQ(bank.channels[0].bank.load(), 128) << "bank 128 chosen, not program 128";
  EXPECT_EQ(bank.channels[0].program.load(), 0);
}

TEST_F(SoundFontPanelTest, MapsOfEveryFormApplyToTheTableAndTheBank) {
  struct Case {
    const char* name;
    std::string map;
    int bank, program, on;  // of channel 1 (index 0) afterwards
    std::string written;    // the text's first item
  };
  std::string old_form;
  for (int channel = 0; channel < 16; ++channel) old_form += channel == 0 ? ",  0   5" : ",  0   0";
  std::string off = DefaultMap();
  off[9] = '0';
  const Case cases[] = {
      {"without on digits", old_form + ",", 0, 5, 1, ",  0   5 1"},
      {"channel 1 off", off, 0, 0, 0, ",  0   0 0"},
      {"short", ",  3   2", 0, 0, 1, ",  0   0 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& panel = AddPanel("Soundfont Player");
    panel.SetValueText("piano" + c.map);
    const SoundFontChannelRecord record = panel.GetChannelRecord(0);
    EXPECT_EQ(record.bank, c.bank);
    EXPECT_EQ(record.program, c.program);
    EXPECT_EQ(record.on, c.on);
    EXPECT_EQ(panel.GetBank()->channels[0].enabled.load(), c.on);
    EXPECT_EQ(panel.GetBank()->channels[0].program.load(), c.program);
    EXPECT_EQ(Text(panel).substr(5, 10), c.written);
    EXPECT_EQ(Text(panel).size(), 5u + 161u);
  }
}

TEST_F(SoundFontPanelTest, ASwitchedOffChannelWritesZeroAndOnlyThePlayerHasToggles) {
  auto& player = AddPanel("Soundfont Player");
  player.SetValueText("piano");
  Choose(player, Ctl_Soundfont_base::kChannelMenu, 3);
  player.ToggleSelectedChannel();
  EXPECT_EQ(Text(player).substr(5 + 30, 10), ",  0   0 0");
  EXPECT_EQ(player.GetBank()->channels[3].enabled.load(), 0);
  player.ToggleSelectedChannel();
  EXPECT_EQ(Text(player).substr(5 + 30, 10), ",  0   0 1");

  auto& oscillator = AddPanel("Soundfont Oscillator");
  oscillator.SetValueText("piano");
  oscillator.ToggleSelectedChannel();
  EXPECT_FALSE(oscillator.HasChannelToggles());
  EXPECT_EQ(Text(oscillator), "piano" + DefaultMap());
}

TEST_F(SoundFontPanelTest, TheOscillatorKeepsATextPerProgramUnlessItIgnoresProgramChanges) {
  for (const bool ignores : {false, true}) {
    SCOPED_TRACE(ignores ? "ignoring program changes" : "following program changes");
    auto& oscillator = AddPanel<Cosc_sf>("Soundfont Oscillator");
    oscillator.GetPlug("Ignore Program Change")->SetValueText(ignores ? "1" : "0");
    container->SetCurrentProgram(0);
    oscillator.SetValueText("piano");
    container->SetCurrentProgram(1);
    oscillator.SetValueText("other");
    container->SetCurrentProgram(0);
    EXPECT_EQ(oscillator.GetLoadedFileName(), ignores ? "other" : "piano");
    EXPECT_EQ(Text(oscillator), (ignores ? "other" : "piano") + DefaultMap());
  }
  // The player holds one text for every program.
  auto& player = AddPanel("Soundfont Player");
  EXPECT_EQ(player.GetPatchCount(), 1);
}

// A program whose text names no SoundFont plays none, as after "Unload Soundfont"; back on a
// program with one, its file loads again.
TEST_F(SoundFontPanelTest, AProgramWithoutASoundFontReleasesTheBank) {
  auto& oscillator = AddPanel<Cosc_sf>("Soundfont Oscillator");
  oscillator.GetPlug("Ignore Program Change")->SetValueText("0");
  container->SetCurrentProgram(0);
  oscillator.SetValueText("piano");
  ASSERT_NE(oscillator.GetBank(), nullptr);
  container->SetCurrentProgram(1);
  EXPECT_EQ(oscillator.GetBank(), nullptr);
  EXPECT_EQ(oscillator.GetLoadedFileName(), "");
  EXPECT_EQ(Text(oscillator), "") << "nothing written into the empty program";
  container->SetCurrentProgram(0);
  EXPECT_NE(oscillator.GetBank(), nullptr);
  EXPECT_EQ(oscillator.GetLoadedFileName(), "piano");
  EXPECT_EQ(document.opened.size(), 2u);
}

TEST_F(SoundFontPanelTest, UnloadingEmptiesTheTextAndReleasesTheBank) {
  auto& panel = AddPanel("Soundfont Player");
  panel.SetValueText("piano");
  const CSoundFontBank* bank = panel.GetBank();
  ASSERT_NE(bank, nullptr);
  panel.OnMenuCommand(view_kind::kPanel, Ctl_Soundfont_base::kUnloadCommand);
  EXPECT_EQ(Text(panel), "");
  EXPECT_EQ(panel.GetBank(), nullptr);
  EXPECT_EQ(panel.GetLoadedFileName(), "");
  // The same name loads again.
  panel.SetValueText("piano");
  EXPECT_EQ(document.opened.size(), 2u);
}

class SoundFontPanelEngineTest : public SoundFontPanelTest {
 protected:
  // A panel of the type with its engine object on a crafted bank, the player fed MIDI.
  template <class Engine>
  Engine& Play(Ctl_Soundfont_base& panel) {
    panel.SetValueText("piano");
    Engine& engine = BuildEngine<Engine>(panel);
    if constexpr (std::is_same_v<Engine, ug_sample_player2>) {
      feed = &Add<MidiFeed>();
      Connect(*feed, 0, engine, ug_sample_player2::kMidiIn);
    }
    FinishBuild();
    Start();
    Process();
    return engine;
  }
  MidiFeed* feed = nullptr;
};

TEST_F(SoundFontPanelEngineTest, WithAnEngineTheEngineSetsTheBankAndTheTableWaitsForIt) {
  auto& panel = AddPanel("Soundfont Player");
  Play<ug_sample_player2>(panel);
  Choose(panel, Ctl_Soundfont_base::kProgramMenu, 5);
  // Not yet taken: the bank still has program 0, and a refresh keeps the panel's choice.
  EXPECT_EQ(panel.GetBank()->channels[0].program.load(), 0);
  panel.Refresh();
  EXPECT_EQ(panel.GetChannelRecord(0).program, 5);
  EXPECT_EQ(List(panel, "Patch"), "  1 - Zero=0,  6 - Five=5");
  Process();
  EXPECT_EQ(panel.GetBank()->channels[0].program.load(), 5);

  // A program change from MIDI reaches the table at the next refresh; the player's plugs stay.
  feed->Send(master.GetEngineClock(), 0xC0);
  Process();
  EXPECT_EQ(panel.GetChannelRecord(0).program, 0);
  EXPECT_EQ(PlugValue(panel, "Patch"), "5");
}

// The engine takes its notices in order: a table notice posted before a new bank's marks only its
// own table taken, so until the engine applied the last one to the new bank the panel shows its
// table, not the new bank's channels that no table reached yet.
TEST_F(SoundFontPanelEngineTest, ATableTakenBeforeANewBankLeavesThePanelOnItsTable) {
  auto& panel = AddPanel("Soundfont Player");
  auto& engine = Play<ug_sample_player2>(panel);
  Choose(panel, Ctl_Soundfont_base::kProgramMenu, 5);
  panel.SetValueText("other");
  engine.HandleUiNotify(SoundFontBankLink::kChannelTableNotice, 1);  // the choice's, then the new bank's
  engine.HandleUiNotify(SoundFontBankLink::kNewBankNotice, 0);
  EXPECT_EQ(panel.GetBank()->channels[0].bank.load(), 255) << "no table reached the new bank yet";
  EXPECT_EQ(List(panel, "Patch"), "  1 - Zero=0,  6 - Five=5") << "from the table's bank 0";
  Process();
  EXPECT_EQ(panel.GetBank()->channels[0].bank.load(), 0);
  EXPECT_EQ(List(panel, "Patch"), "  1 - Zero=0,  6 - Five=5");
}

TEST_F(SoundFontPanelEngineTest, TheOscillatorPanelPushesWhatItsEngineChanged) {
  auto& panel = AddPanel("Soundfont Oscillator");
  auto& engine = Play<ug_osc_sf>(panel);
  engine.HandleProgramChange(0, 5);
  RunRefreshes();
  EXPECT_EQ(panel.GetChannelRecord(0).program, 5);
  EXPECT_EQ(PlugValue(panel, "Patch"), "5");
  EXPECT_EQ(Text(panel).substr(5, 10), ",  0   5 1");
}

TEST_F(SoundFontPanelEngineTest, ANewBankReachesTheEngineAndTheOldOneIsFreedByThePanel) {
  auto& panel = AddPanel("Soundfont Player");
  Play<ug_sample_player2>(panel);
  CSoundFontBank* first = panel.AcquireBank();
  EXPECT_GT(first->GetReferenceCount(), 2);  // the panel, the engine's modules and this test
  panel.SetValueText("other");
  Process();
  // Parked by the panel until only it holds the bank: no engine module frees one.
  EXPECT_EQ(first->GetReferenceCount(), 2);
  EXPECT_NE(panel.GetBank(), first);
  EXPECT_GT(panel.GetBank()->GetReferenceCount(), 1);
  first->Release();
  panel.Refresh();
}

// The engine lets go of the bank the panel let go: an unload, or a load that fails, leaves it
// playing nothing, as the saved project will.
TEST_F(SoundFontPanelEngineTest, AnUnloadOrAFailedLoadReachesTheEngine) {
  const std::vector<std::pair<const char*, std::function<void(Ctl_Soundfont_base&)>>> cases{
      {"unloaded", [](Ctl_Soundfont_base& panel) {
         panel.OnMenuCommand(view_kind::kPanel, Ctl_Soundfont_base::kUnloadCommand);
       }},
      {"a load that fails", [](Ctl_Soundfont_base& panel) { panel.SetValueText("missing"); }},
  };
  for (const auto& [name, let_go] : cases) {
    SCOPED_TRACE(name);
    NewEngine();
    auto& panel = AddPanel("Soundfont Player");
    Play<ug_sample_player2>(panel);
    CSoundFontBank* first = panel.AcquireBank();
    let_go(panel);
    ASSERT_EQ(panel.GetBank(), nullptr);
    Process();
    EXPECT_EQ(first->GetReferenceCount(), 2) << "parked by the panel and held by this test only";
    feed->Send(master.GetEngineClock(), 0x90 | 69 << 8 | 100 << 16);
    Process();
    first->Release();
    panel.Refresh();
  }
}

TEST_F(SoundFontPanelEngineTest, TheRomFlagOfTheEngineReachesThePanel) {
  Sf2Bank rom;
  rom.samples = {{.name = "R", .start = 0, .end = 8, .key = 69, .type = kSfSampleMono | kSfSampleRom}};
  rom.instruments = {{"I", {{SampleId(0)}}}};
  rom.presets = {{"Rom", 0, 0, {{Instrument(0)}}}};
  document.data_files["piano.sf2"] = WriteSf2(rom);
  auto& panel = AddPanel("Soundfont Player");
  Play<ug_sample_player2>(panel);
  feed->Send(master.GetEngineClock(), 0x90 | 69 << 8 | 100 << 16);
  Process();
  EXPECT_EQ(panel.GetRomFlag(), 1);
}

}  // namespace
}  // namespace files_test
