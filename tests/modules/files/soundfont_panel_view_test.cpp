// The SoundFont panels on a headless panel with the built-in skin: the texts and arrows of each
// state, where a release does what, the menus at their arrows with their choices, the module's
// context menu, and what the file chooser's answer does to the value text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/context_menu.h"
#include "modules/files/cosc_sf.h"
#include "modules/files/ctl_sample_play2.h"
#include "modules/files/ug_sample_player2.h"
#include "modules/ui/panel_screens.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "platform/ui/menu.h"
#include "reference_bank.h"
#include "skins/skin_manager.h"
#include "skins/skin_text_style.h"
#include "soundfont_panels.h"
#include "support/golden.h"

namespace files_test {
namespace {

using platform::gfx::ColourRef;

// Tests drive the two SoundFont panels through a simulated screen: a test adds a panel to the
// document, gives it a value text, puts it in a box and then clicks, reads pixels or compares the
// text. Files come from the document's in-memory table, and the chooser's requests, messages and
// icons are recorded in the same document. Menu choices go through the shared
// CVisualOb::MenuTarget, so a menu has to be opened before an entry is chosen. Drawn text is
// checked by rendering the expected string a second time in the same skin style and comparing
// pixels.
constexpr int kFirstEntry = menu_command::kFirstProgram;
constexpr Point kPanelSize{100, 56};
constexpr std::uint32_t kBlack = 0x000000;

// The ROM flag as the engine half sets it.
struct RomFlag : ug_sample_player2 {
  // Deriving from the player lets this static call name SetRomFlag as an inherited member. No
  // RomFlag object is created; the engine to change is passed in.
  static void Set(ug_base& engine, int value) { SetRomFlag(engine, value); }
};

// Bank 0: preset 0 plays, preset 1 has only a ROM sample, preset 2 is missing.
Bytes RomBank() {
  Sf2Bank bank;
  bank.sample_data = std::vector<std::int16_t>(64, 1000);
  // Both samples cover the same 64 values with the same loop and key. The type alone differs,
  // 0x8001 being the SF2 mark of a mono ROM sample, so a different display for preset 1 can come
  // from nothing but that mark.
  bank.samples = {{.name = "S", .start = 0, .end = 64, .loop_start = 4, .loop_end = 60, .key = 69},
                  {.name = "R", .start = 0, .end = 64, .loop_start = 4, .loop_end = 60, .key = 69, .type = 0x8001}};
  bank.instruments = {{"I", {{{54, 1}, SampleId(0)}}}, {"Rom", {{{54, 1}, SampleId(1)}}}};
  // The numbers after a preset's name are its program and its bank: "Rom" is program 1 of bank 0,
  // which the panel shows as number 2.
  bank.presets = {{"Zero", 0, 0, {{Instrument(0)}}}, {"Rom", 1, 0, {{Instrument(1)}}}};
  return WriteSf2(bank);
}

// The colour is read while the style is applied to the device context, so the read has to come
// before Restore. Expected texts thereby follow the skin, and one separate check pins the actual
// value.
ColourRef FontColour() {
  platform::gfx::Dc dc;
  SkinTextStyle style(SkinManager::BuiltInSkin(), dc, "tty", -1);
  const ColourRef colour = dc.GetTextColor();
  style.Restore();
  return colour;
}

struct PanelText {
  std::string text;
  Point at;
  // Evaluated anew for each PanelText that gives no colour. Texts in a warning colour or the
  // "[OFF]" colour pass a third value instead, in ColourRef byte order (blue, green, red).
  ColourRef colour = FontColour();
};

class SoundFontPanelViewTest : public SoundFontPanels {
 protected:
  void SetUp() override {
    // Expected and shown texts are compared pixel by pixel and against golden images, so the
    // glyphs must not depend on the fonts installed on the machine.
    platform::gfx::UseFixedFontSet();
    document.data_files["TimGM6mb.sf2"] = ReadWholeFile(kReferenceBank);
    // The key carries the extension, while most tests set the value text to plain "rom" or
    // "TimGM6mb"; both spellings find the file.
    document.data_files["rom.sf2"] = RomBank();
  }

  // The panel's window on its box, as the editor shows it.
  struct Shown {
    explicit Shown(Ctl_Soundfont_base& panel) : boxed(panel) {}
    CMyOwnerDrawn& Window() { return *boxed.Window(); }
    // The window's top left on the screen's buffer.
    Point Origin() { return gui_test::BufferOrigin(Window()); }
    // The point is relative to the window, and the top byte is masked off. The result is in pixel
    // order (red, green, blue), unlike a ColourRef: red-orange 0x3250DC reads as 0xDC5032 here,
    // while 0x80FF80 is the same in both orders.
    std::uint32_t At(Point p) {
      const Point o = Origin();
      return boxed.Shot().Pixel(o.x + p.x, o.y + p.y) & 0xFFFFFFu;
    }
    // Press and release at the window point.
    void Click(Point p) {
      const Point o = Origin();
      boxed.screen.Click(o.x + p.x, o.y + p.y);
      // Pending messages are handled before returning, so the caller can look at the menu, the
      // chooser or the value text straight away.
      boxed.screen.Pump();
    }
    // The window's pixels alone.
    std::shared_ptr<platform::gfx::Bitmap> Shot() {
      const Point o = Origin();
      return panel_test::ScreenShot(boxed.screen, {o.x, o.y, o.x + kPanelSize.x, o.y + kPanelSize.y});
    }
    // Whether the window shows each pixel of the text where it is, as the "tty" style draws it
    // (left of the arrows; the lines' texts may touch).
    ::testing::AssertionResult Shows(const PanelText& expected) {
      const std::shared_ptr<platform::gfx::Bitmap> shot = Shot();
      platform::gfx::Dc dc;
      dc.SelectObject(platform::gfx::Bitmap::Create(kPanelSize.x, kPanelSize.y));
      // Black stands for "no ink" in the comparison below, so the reference bitmap must start out
      // wholly black.
      dc.FillSolidRect({0, 0, kPanelSize.x, kPanelSize.y}, 0);
      SkinTextStyle style(SkinManager::BuiltInSkin(), dc, "tty", -1);
      dc.SetTextColor(expected.colour);
      dc.TextOut(expected.at.x, expected.at.y, expected.text);
      style.Restore();
      int ink = 0;
      for (int y = 0; y < kPanelSize.y; ++y) {
        for (int x = 0; x < 91; ++x) {
          const std::uint32_t want = dc.GetBitmap()->Pixel(x, y) & 0xFFFFFFu;
          // Places without expected ink are skipped, which keeps neighbouring texts from failing
          // the check. It also means that extra ink goes unnoticed: a true result proves that the
          // text is there, not that it stands alone.
          if (want == 0) continue;
          ++ink;
          if ((shot->Pixel(x, y) & 0xFFFFFFu) != want) {
            return ::testing::AssertionFailure() << "\"" << expected.text << "\" differs at " << x << "," << y;
          }
        }
      }
      // Without this, a text that draws nothing in the compared columns would match any picture.
      if (ink == 0) return ::testing::AssertionFailure() << "\"" << expected.text << "\": no ink";
      return ::testing::AssertionSuccess();
    }

    panel_test::BoxedPanel boxed;
  };

  static std::vector<std::string> Texts(const platform::ui::MenuPopup& menu) {
    std::vector<std::string> texts;
    for (const auto& item : menu.Items()) texts.push_back(item.text);
    return texts;
  }
  // The choice as the editor's view hands it on: to the menu's target.
  static void Choose(unsigned id) {
    // A failed ASSERT leaves this function alone, and the calling test carries on.
    ASSERT_NE(CVisualOb::MenuTarget, nullptr);
    CVisualOb::MenuTarget->OnMenuCommand(static_cast<int>(id), 0, 0);
    // Clearing the target makes a later choice fail unless another menu was opened first, so a
    // stale target can't take it.
    CVisualOb::MenuTarget = nullptr;
  }
};

TEST_F(SoundFontPanelViewTest, ThePlayerShowsChannelBankAndProgramAndItsMenusChooseThem) {
  auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
  player.SetValueText("TimGM6mb");
  Shown shown(player);
  for (const PanelText& text : {PanelText{"CH  1", {0, 0}}, PanelText{"[ON ]", {40, 0}}, PanelText{"BNK   0", {0, 12}},
                           PanelText{"1 - Piano 1", {0, 24}}, PanelText{"[LOAD]", {1, 44}}}) {
    EXPECT_TRUE(shown.Shows(text));
  }
  EXPECT_EQ(FontColour(), 0x80FF80u) << "the skin's \"tty\" colour";
  // Halving is done per channel and rounds down: 0x80 becomes 0x40 and 0xFF becomes 0x7F.
  EXPECT_EQ(shown.At({96, 17}), 0x407F40u) << "the bank arrow's fill, the colour halved";
  EXPECT_EQ(shown.At({92, 15}), 0x80FF80u) << "its outline";
  EXPECT_EQ(shown.At({96, 5}), 0x407F40u) << "the channel arrow";

  const Point origin = shown.Origin();
  EXPECT_FALSE(player.IsSelected());
  shown.Click({96, 16});
  EXPECT_TRUE(player.IsSelected()) << "a press selects the module";
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Texts(*menu), (std::vector<std::string>{"Bank   0", "Bank 128"}));
  EXPECT_EQ(menu->Items()[0].id, static_cast<unsigned>(kFirstEntry));
  // An entry's id is the first entry's id plus the bank number, not the position in the list:
  // 34927 + 128 = 35055, although bank 128 is the second item.
  EXPECT_EQ(menu->Items()[1].id, 35055u);
  // The click was at y 16 but the menu opens at y 15, so its place comes from the arrow and not
  // from the mouse.
  EXPECT_EQ((Point{menu->Area().left, menu->Area().top}), (Point{origin.x + 96, origin.y + 15}));
  EXPECT_EQ(CVisualOb::MenuTarget, shown.boxed.box) << "the module's visual takes the choice";
  shown.boxed.screen.DismissMenu();

  shown.Click({96, 4});
  menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<std::string> channels = Texts(*menu);
  ASSERT_EQ(channels.size(), 16u);
  EXPECT_EQ(channels.front(), "Chan  1");
  EXPECT_EQ(channels.back(), "Chan 16");
  // Channels count from zero in the ids: channel 10 is 34927 + 9 = 34936.
  EXPECT_EQ(menu->Items()[9].id, 34936u);
  shown.boxed.screen.DismissMenu();
  Choose(34936);
  // Nothing has chosen a bank for channel 10 yet; it starts on bank 128 because the value text was
  // given without a map.
  for (const PanelText& text : {PanelText{"CH 10", {0, 0}}, PanelText{"BNK 128", {0, 12}}, PanelText{"1 - Standard", {0, 24}}}) {
    EXPECT_TRUE(shown.Shows(text));
  }
  shown.Click({96, 28});
  menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 8u);
  EXPECT_EQ(menu->Items().front().text, "  1 - Standard");
  EXPECT_EQ(menu->Items().front().id, 34927u);
  EXPECT_EQ(menu->Items().back().text, " 49 - Orchestra");
  // The id follows the program number here too: program 49 on the display is 48 counted from zero,
  // and 34927 + 48 = 34975, though the list has just eight items.
  EXPECT_EQ(menu->Items().back().id, 34975u);
  shown.boxed.screen.DismissMenu();
  Choose(34975);
  EXPECT_TRUE(shown.Shows({"49 - Orchestra", {0, 24}}));

  shown.Click({96, 4});
  shown.boxed.screen.DismissMenu();
  // The same id means bank 0 or program 1 in the other menus. It selects channel 1 here because
  // the channel menu was the last one opened.
  Choose(kFirstEntry);
  shown.Click({50, 5});
  EXPECT_TRUE(shown.Shows({"[OFF]", {40, 0}, 0x3250DC}));
  EXPECT_EQ(platform::gfx::PixelOf(0x3250DC) & 0xFFFFFFu, 0xDC5032u);
  // The file name takes 8 characters and each channel's entry 10: a comma, the bank in three
  // places, a space, the program in three, a space and the on flag. Channel 1 therefore starts at
  // 8 and channel 10 at 8 + 9 * 10 = 98.
  EXPECT_EQ(Text(player).substr(8, 10), ",  0   0 0") << "channel 1 is off";
  EXPECT_EQ(Text(player).substr(98, 10), ",128  48 1") << "channel 10 kept its choices";
}

TEST_F(SoundFontPanelViewTest, TheOscillatorHasNoChannelLineAndItsContextMenuUnloads) {
  auto& oscillator = AddPanel<Cosc_sf>("Soundfont Oscillator");
  oscillator.SetValueText("TimGM6mb");
  Shown shown(oscillator);
  EXPECT_TRUE(shown.Shows({"BNK   0", {0, 12}}));
  EXPECT_EQ(shown.At({96, 5}), kBlack) << "no channel arrow";
  EXPECT_EQ(shown.At({2, 3}), kBlack) << "no channel line";
  EXPECT_EQ(shown.At({96, 17}), 0x407F40u);
  EXPECT_EQ(shown.At({96, 29}), 0x407F40u);

  ContextMenu menu;
  shown.boxed.box->BuildContextMenu(menu, 10, 10);
  ASSERT_FALSE(menu.Items().empty());
  EXPECT_EQ(menu.Items().back().text, "Unload Soundfont");
  EXPECT_EQ(menu.Items().back().id, 34924u);
  // The command goes straight to the box, since this context menu was built but not opened. Its id
  // 34924 lies below the first entry's 34927, so it can't be taken for a channel, bank or program.
  shown.boxed.box->OnMenuCommand(34924, 10, 10);
  EXPECT_TRUE(shown.Shows({"NOT LOADED", {0, 0}}));
  ContextMenu unloaded;
  shown.boxed.box->BuildContextMenu(unloaded, 10, 10);
  // Unloading is offered while a bank is loaded; without one, this panel adds no item at all.
  EXPECT_TRUE(unloaded.Items().empty());
}

// What each state shows (the text at each place, in its colour); for the ROM flags, what the
// engine half reported last.
TEST_F(SoundFontPanelViewTest, EachStateShowsItsTexts) {
  struct Case {
    const char* name;
    const char* value;
    int rom_flag;
    std::function<void(Ctl_Soundfont_base&)> then;
    std::vector<PanelText> texts;
  };
  const auto none = [](Ctl_Soundfont_base&) {};
  // The number counts from zero, so program(2) shows as "3 - EMPTY". The program menu has to be
  // opened first because the id doesn't tell which kind of entry is meant.
  const auto program = [](int number) {
    return [number](Ctl_Soundfont_base& panel) {
      panel.OpenMenu(Ctl_Soundfont_base::kProgramMenu);
      panel.OnMenuCommand(view_kind::kPanel, kFirstEntry + number);
    };
  };
  // Two sources can report ROM samples. "ROM SAMPLE NA" replaces the program's name and follows
  // from the bank's contents, even with flag 0; the red texts at x 50 stand beside the bank number
  // and follow from the engine's flag.
  const Case cases[] = {
      {"no bank", "", 0, none, {{"NOT LOADED", {0, 0}}, {"[LOAD]", {1, 44}}}},
      {"a missing file", "gone", 0, none, {{"NOT LOADED", {0, 0}}}},
      {"a preset that plays", "rom", 0, none, {{"CH  1", {0, 0}}, {"1 - Zero", {0, 24}}}},
      {"an empty preset", "rom", 0, program(2), {{"3 - EMPTY", {0, 24}}}},
      {"a preset of ROM samples", "rom", 0, program(1), {{"2 - ROM SAMPLE NA", {0, 24}}}},
      {"ROM flag 1", "rom", 1, none, {{"BNK   0", {0, 12}}, {"ROM SAMPLE", {50, 12}, 0x0000F0}}},
      {"ROM flag 3", "rom", 3, none, {{"EMPTY PATCH", {50, 12}, 0x0000F0}}},
      {"channel off", "rom", 0, [](Ctl_Soundfont_base& panel) { panel.ToggleSelectedChannel(); },
       {{"[OFF]", {40, 0}, 0x3250DC}, {"1 - Zero", {0, 24}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own engine and panel, so neither a flag nor a toggled channel carries
    // over to the next.
    NewEngine();
    auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
    auto& engine = BuildEngine<ug_sample_player2>(player);
    FinishBuild();
    player.SetValueText(c.value);
    c.then(player);
    // The flag is set after the value text and the choice, and the refresh follows it, so the
    // picture is taken from the last reported state.
    RomFlag::Set(engine, c.rom_flag);
    player.Refresh();
    Shown shown(player);
    for (const PanelText& text : c.texts) EXPECT_TRUE(shown.Shows(text));
    // The panel is parted from its engine object before it is deleted.
    player.ClearEngineObject();
    player.Delete();
  }
}

// Each place on either panel and what a release there does: the chooser, the toggle, a menu of
// that kind, or nothing.
TEST_F(SoundFontPanelViewTest, AReleaseActsOnlyInsideItsArea) {
  enum Outcome { kNothing, kChooser, kToggle, kChannels, kBanks, kPrograms };
  struct Case {
    bool player;
    Point at;
    Outcome outcome;
  };
  // Points sit on both sides of the edges. [LOAD] reaches to x 32 and y 54, the toggle covers x 40
  // to 61 and y 0 to 11, and the arrows start at x 91. The arrows' rows are 2 to 8, 14 to 20 and
  // 26 to 32, each 12 below the last. The oscillator does nothing at the channel line.
  const Case cases[] = {
      {true, {0, 44}, kChooser},   {true, {32, 54}, kChooser},  {true, {33, 50}, kNothing},
      {true, {10, 55}, kNothing},  {true, {40, 0}, kToggle},    {true, {61, 11}, kToggle},
      {true, {62, 5}, kNothing},   {true, {39, 5}, kNothing},   {true, {50, 12}, kNothing},
      {true, {91, 2}, kChannels},  {true, {99, 8}, kChannels}, {true, {90, 3}, kNothing},
      {true, {96, 9}, kNothing},   {true, {96, 14}, kBanks},    {true, {96, 20}, kBanks},
      {true, {96, 26}, kPrograms}, {true, {96, 32}, kPrograms}, {true, {96, 33}, kNothing},
      {false, {50, 5}, kNothing},  {false, {96, 4}, kNothing},  {false, {96, 16}, kBanks},
      {false, {96, 27}, kPrograms}, {false, {10, 50}, kChooser},
  };
  auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
  auto& oscillator = AddPanel<Cosc_sf>("Soundfont Oscillator");
  player.SetValueText("TimGM6mb");
  oscillator.SetValueText("TimGM6mb");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.player ? "player" : "oscillator") + " at " + std::to_string(c.at.x) + "," +
                 std::to_string(c.at.y));
    // The two panel classes are different types, so one side is cast to the common base to give
    // the conditional a single type.
    Ctl_Soundfont_base& panel = c.player ? static_cast<Ctl_Soundfont_base&>(player) : oscillator;
    Shown shown(panel);
    // A callback left by an earlier case would otherwise count as a chooser opened by this click.
    document.chooser = {};
    const std::string before = Text(panel);
    shown.Click(c.at);
    const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
    const std::size_t items = menu != nullptr ? menu->Items().size() : 0;
    if (menu != nullptr) shown.boxed.screen.DismissMenu();
    EXPECT_EQ(static_cast<bool>(document.chooser.on_chosen), c.outcome == kChooser);
    EXPECT_EQ(Text(panel) != before, c.outcome == kToggle);
    // The panels are shared by all cases, so the toggle is undone to leave channel 1 on for the
    // next one.
    if (c.outcome == kToggle) panel.ToggleSelectedChannel();
    // Indexed by Outcome, so the order must match the enum: 16 channels, 2 banks and 128 programs,
    // and no items for the first three.
    const std::size_t expected[] = {0, 0, 0, 16, 2, 128};
    EXPECT_EQ(items, expected[c.outcome]);
  }
}

// A press that ends without a release (a message box took the capture, the editor closed)
// toggles, opens and chooses nothing.
TEST_F(SoundFontPanelViewTest, APressEndedWithoutAReleaseActsOnNothing) {
  auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
  player.SetValueText("TimGM6mb");
  // With an ordinary release these three points would toggle the channel, open the channel menu
  // and open the chooser.
  for (const Point at : {Point{50, 5}, Point{96, 4}, Point{5, 48}}) {
    SCOPED_TRACE(std::to_string(at.x) + "," + std::to_string(at.y));
    Shown shown(player);
    document.chooser = {};
    const std::string before = Text(player);
    const Point o = shown.Origin();
    shown.boxed.screen.Move(o.x + at.x, o.y + at.y);
    shown.boxed.screen.Press();
    // Capture is dropped between press and release. The button still goes up over the same point
    // afterwards, but the press must no longer count as a click.
    platform::ui::ReleaseCapture();
    shown.boxed.screen.Release();
    shown.boxed.screen.Pump();
    EXPECT_EQ(platform::ui::TrackedMenu(), nullptr);
    EXPECT_FALSE(document.chooser.on_chosen);
    EXPECT_EQ(Text(player), before);
  }
}

TEST_F(SoundFontPanelViewTest, WithoutABankOnlyLoadActsAndNoMenuOpens) {
  auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
  Shown shown(player);
  // The same points open the three menus and toggle the channel once a bank is loaded.
  for (const Point at : {Point{96, 4}, Point{96, 16}, Point{96, 28}, Point{50, 5}}) {
    shown.Click(at);
    EXPECT_EQ(platform::ui::TrackedMenu(), nullptr);
  }
  EXPECT_EQ(Text(player), "");
  ContextMenu menu;
  menu.Track({0, 0}, &shown.Window());
  EXPECT_EQ(platform::ui::TrackedMenu(), nullptr) << "a menu without items opens nothing";

  shown.Click({5, 48});
  EXPECT_TRUE(document.chooser.open);
  EXPECT_EQ(document.chooser.extension, "sf2");
  EXPECT_EQ(document.chooser.start_name, "");
}

// The chooser's answer, as its rules store it: the name alone becomes the value text; a name
// with "," is refused with the information icon and the text stays.
TEST_F(SoundFontPanelViewTest, TheChosenNameBecomesTheValueText) {
  document.data_files["/elsewhere/other.sf2"] = RomBank();
  struct Case {
    const char* chosen;
    const char* text;  // the value text's file name afterwards
    const char* message;
  };
  const Case cases[] = {
      {"rom.sf2", "rom.sf2", nullptr},
      {"/elsewhere/other.sf2", "/elsewhere/other.sf2", nullptr},
      {"/elsewhere/x,y.sf2", "TimGM6mb", "Can't load file: /elsewhere/x,y.sf2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
    player.SetValueText("TimGM6mb");
    Shown shown(player);
    shown.Click({5, 48});
    EXPECT_EQ(document.chooser.start_name, "TimGM6mb") << "the current name";
    // The document outlives the loop's panels, so messages from an earlier step are dropped before
    // the answer is given.
    document.messages.clear();
    document.icons.clear();
    // Calling the stored callback stands in for the user picking a file.
    document.chooser.on_chosen(c.chosen);
    EXPECT_EQ(SplitSoundFontValueText(Text(player)).file_name, c.text);
    if (c.message != nullptr) {
      EXPECT_EQ(document.messages, std::vector<std::string>{c.message});
      EXPECT_EQ(document.icons, std::vector<platform::os::MessageIcon>{platform::os::MessageIcon::information});
      EXPECT_EQ(player.GetLoadedFileName(), "TimGM6mb");
    } else {
      EXPECT_TRUE(document.messages.empty());
      EXPECT_EQ(player.GetLoadedFileName(), c.chosen);
      EXPECT_EQ(Text(player), c.chosen + DefaultMap()) << "the map starts afresh";
      EXPECT_TRUE(shown.Shows({"1 - Zero", {0, 24}}));
    }
    player.Delete();
  }
}

TEST_F(SoundFontPanelViewTest, AFailedLoadIsReportedWithTheInformationIcon) {
  auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
  player.SetValueText("gone");
  // The message repeats the name as it was typed, without an extension.
  EXPECT_EQ(document.messages, std::vector<std::string>{"Can't load file: gone"});
  EXPECT_EQ(document.icons, std::vector<platform::os::MessageIcon>{platform::os::MessageIcon::information});
}

TEST_F(SoundFontPanelViewTest, Goldens) {
  auto& player = AddPanel<Ctl_SamplePlay2>("Soundfont Player");
  auto& oscillator = AddPanel<Cosc_sf>("Soundfont Oscillator");
  player.SetValueText("TimGM6mb");
  oscillator.SetValueText("TimGM6mb");
  // Each Shown is a temporary that lasts to the end of its own statement, so the player's box is
  // gone before the oscillator's is put up.
  EXPECT_TRUE(gfx_test::MatchesGolden(*Shown(player).Shot(), "panel_soundfont_player"));
  EXPECT_TRUE(gfx_test::MatchesGolden(*Shown(oscillator).Shot(), "panel_soundfont_oscillator"));
}

}  // namespace
}  // namespace files_test
