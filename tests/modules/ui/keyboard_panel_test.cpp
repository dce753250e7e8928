// "KeyBoard": the point under the mouse and the computer key as notes, the notes its engine
// half sends as the mouse and the keys play the panel's window, its pixels, and the archive
// forms of both keyboard classes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "document/document_version.h"
#include "modules/midi/ug_midi_keyboard.h"
#include "modules/ui/ctl_keyboard.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "panel_screens.h"
#include "panel_patch.h"
#include "platform/archive/fixture_bytes.h"
#include "platform/gfx/font_catalogue.h"
#include "platform/ui/messages.h"
#include "support/golden.h"
#include "widgets/param_controls.h"

namespace panel_test {
namespace {

using Notices = std::vector<std::pair<int, int>>;
using platform::ui::VK_CONTROL;
using platform::ui::VK_SHIFT;

TEST(KeyboardLayout, APointPlaysTheKeyUnderItAndTheNearestBlackKeyInTheUpperHalf) {
  // Over the boundaries without a black key (E-F, B-C and the left edge) the white key under the
  // point plays.
  const struct {
    Point at;
    int note;
  } cases[] = {
      {{5, 30}, 36},          {{12, 10}, 37},   {{25, 10}, 40},   {{65, 10}, 47},  {{72, 10}, 48},  {{141, 10}, 60},
      {{15, 30}, 38},         {{3, 15}, 36},    {{295, 39}, 86},  {{296, 5}, 87},
      {{-10, 30}, 36},        {{-20, 30}, 36},  {{-20, 10}, 36},  // left of the window (mouse captured)
      {{INT32_MIN, 10}, 36},
      {{300, 30}, 86},        {{INT32_MAX, 30}, 86},  {{INT32_MAX, 10}, 87},  // right of it: the last keys drawn
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keyboard_layout::NoteAt(c.at, {300, 40}), c.note) << c.at.x << "," << c.at.y;
  }
  // 316 pixels: the last white key F ends the window, the F# above its right half is not drawn.
  for (const int x : {315, 400}) EXPECT_EQ(keyboard_layout::NoteAt({x, 10}, {316, 40}), 89) << x;
  EXPECT_EQ(keyboard_layout::NoteAt({305, 10}, {316, 40}), 88) << "E, as the boundary to F has no black key";
  EXPECT_EQ(keyboard_layout::NoteAt({5, 5}, {0, 0}), 38) << "an empty window still has 4-pixel keys";
}

TEST(KeyboardLayout, ComputerKeysPlayTwoOctavesAndAThirdFromC3) {
  const struct {
    const char* keys;
    int first;
  } rows[] = {{"ZSXDCVGBHNJM", 48}, {"Q2W3ER5T6Y7U", 60}, {"I9O0P", 72}};
  for (const auto& row : rows) {
    for (int i = 0; row.keys[i] != '\0'; ++i) {
      EXPECT_EQ(keyboard_layout::NoteOfKey(static_cast<unsigned char>(row.keys[i])), row.first + i) << row.keys[i];
    }
  }
  // Virtual-key codes name letters in upper case only: 0x61..0x7A are the keypad (0x65 keypad 5)
  // and the function keys (0x71 F2).
  for (const unsigned other : {0x71u, 0x65u, 0x61u, 0x7Au, unsigned{'1'}, unsigned{'8'}, unsigned{'A'}, unsigned{'K'},
                               unsigned{'L'}, unsigned{' '}, 0u, 'Q' + 128u, 0x151u}) {
    EXPECT_EQ(keyboard_layout::NoteOfKey(other), -1) << other;
  }
}

// The keyboard of a bench document, its engine half started (unless said), and its window at
// 300 x 40 on a headless panel.
class KeyboardPanel {
 public:
  explicit KeyboardPanel(bool withEngine = true) : patch_("KeyBoard") {
    platform::gfx::UseFixedFontSet();
    if (withEngine) {
      probe_ = &patch_.bench.CaptureMidi(patch_.BuildEngine<ug_midi_keyboard>(), "MIDI Out");
      patch_.bench.Start();
    }
    screen = std::make_unique<OwnerDrawnScreen>(Keyboard(), Rect{0, 0, 300, 40});
  }

  Ctl_Keyboard2& Keyboard() { return *patch_.panel; }
  // Another module beside the keyboard, without an engine half.
  template <class Module>
  Module& AddModule(const char* type) {
    return AddDocumentModule<Module>(*patch_.container, type);
  }
  // Its own window gone, the keyboard at (0, 0, 300, 40) and a wave shaper below it, boxed on
  // one panel.
  std::unique_ptr<BoxedPanel> BesideAShaper() {
    screen.reset();
    Keyboard().SetViewRect(view_kind::kPanel, {0, 0, 300, 40});
    auto& shaper = AddModule<Ctl_WaveShape2>("WaveShaper2");
    shaper.SetViewRect(view_kind::kPanel, {0, 50, 130, 200});
    return std::make_unique<BoxedPanel>(std::vector<CDocOb*>{&Keyboard(), &shaper});
  }
  // The container and the keyboard in it go; the engine stays.
  void DropContainer() {
    patch_.Forget(Keyboard());
    patch_.container.reset();
  }
  void DeleteKeyboard() {
    patch_.Forget(Keyboard());
    Keyboard().Delete();
  }
  platform::ui::HeadlessScreen& Screen() { return screen->screen; }
  // The notices that reached the engine half, as the notes it sent: (3, note) on, (4, note) off.
  Notices Sent() {
    if (probe_ == nullptr) return {};
    patch_.bench.Run(128);
    Notices sent;
    for (const midi_event& event : probe_->GetEvents()) {
      sent.emplace_back((event.message & 0xF0) == 0x90 ? 3 : 4, event.message >> 8 & 0x7F);
    }
    return sent;
  }

 private:
  PanelPatch<Ctl_Keyboard2> patch_;
  engine_test::MidiProbe* probe_ = nullptr;

 public:
  std::unique_ptr<OwnerDrawnScreen> screen;
};

TEST(KeyboardPanel, HeldKeysShowRedOverTheWhiteAndBlackKeys) {
  KeyboardPanel panel;
  platform::ui::HeadlessScreen& screen = panel.Screen();
  screen.Click(5, 5);  // hold
  for (const Point at : {Point{5, 30}, Point{12, 10}, Point{25, 10}}) screen.Click(at.x, at.y);
  EXPECT_EQ(panel.Sent(), (Notices{{3, 36}, {3, 37}, {3, 40}}));
  const auto shot = panel.screen->Shot();
  const struct {
    int x, y;
    std::uint32_t pixel;
  } pixels[] = {{5, 30, 0xFF0000},  {15, 30, 0xFFFFFF}, {10, 30, 0x000000}, {9, 15, 0xFF0000},
                {19, 15, 0x000000}, {25, 15, 0xFF0000}, {11, 19, 0xFF0000}, {11, 20, 0xFFFFFF},
                {296, 15, 0x000000}};
  for (const auto& p : pixels) EXPECT_EQ(shot->Pixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
  EXPECT_TRUE(gfx_test::MatchesGolden(*shot, "panel_keyboard"));
}

TEST(KeyboardPanel, AGlideSoundsEachNewNoteBeforeEndingTheLast) {
  KeyboardPanel panel;
  platform::ui::HeadlessScreen& screen = panel.Screen();
  screen.Move(5, 30);
  screen.Press();
  screen.Move(7, 30);  // the same key
  screen.Move(15, 30);
  screen.Release();
  EXPECT_EQ(panel.Sent(), (Notices{{3, 36}, {3, 38}, {4, 36}, {4, 38}}));
  EXPECT_EQ(panel.Keyboard().GetLastNote(), -1);
}

// With the mouse captured the glide goes on beyond the window's ends: the keys at the ends play.
TEST(KeyboardPanel, AGlidePastEitherEndPlaysTheKeyDrawnAtThatEnd) {
  KeyboardPanel panel;
  platform::ui::HeadlessScreen& screen = panel.Screen();
  screen.Move(295, 30);
  screen.Press();
  screen.Move(350, 30);
  screen.Move(399, 5);
  screen.Move(-50, 30);
  screen.Release();
  EXPECT_EQ(panel.Sent(), (Notices{{3, 86}, {3, 87}, {4, 86}, {3, 36}, {4, 87}, {4, 36}}));
}

TEST(KeyboardPanel, TheHoldCornerPlaysNothingAndHoldKeepsNotesUntilClickedAgain) {
  KeyboardPanel panel;
  platform::ui::HeadlessScreen& screen = panel.Screen();
  screen.Click(10, 10);
  EXPECT_TRUE(panel.Keyboard().IsHolding());
  EXPECT_EQ(panel.Sent(), Notices{});
  screen.Click(5, 30);
  screen.Click(5, 30);  // a held key goes up
  screen.Click(15, 30);
  screen.Click(25, 30);
  EXPECT_TRUE(panel.Keyboard().IsKeyOn(38));
  screen.Click(0, 0);  // hold off releases every key held
  EXPECT_FALSE(panel.Keyboard().IsHolding());
  EXPECT_EQ(panel.Sent(), (Notices{{3, 36}, {4, 36}, {3, 38}, {3, 40}, {4, 38}, {4, 40}}));
  EXPECT_FALSE(panel.Keyboard().IsKeyOn(38));
}

// A click on the corner that moves a pixel, or drags on over the keys, toggles hold and plays
// nothing; the next press on a key plays again.
TEST(KeyboardPanel, APressOnTheHoldCornerPlaysNoNoteWhereverItMovesBeforeItsRelease) {
  KeyboardPanel panel;
  platform::ui::HeadlessScreen& screen = panel.Screen();
  for (const Point to : {Point{6, 5}, Point{40, 30}}) {
    screen.Move(5, 5);
    screen.Press();
    screen.Move(to.x, to.y);
    screen.Release();
  }
  EXPECT_FALSE(panel.Keyboard().IsHolding());
  EXPECT_EQ(panel.Sent(), Notices{});
  screen.Move(5, 30);
  screen.Press();
  screen.Move(15, 30);
  screen.Release();
  EXPECT_EQ(panel.Sent(), (Notices{{3, 36}, {3, 38}, {4, 36}, {4, 38}}));
}

TEST(KeyboardPanel, ComputerKeysPlayOncePerPressAndEndWhateverTheModifiers) {
  KeyboardPanel panel;
  platform::ui::HeadlessScreen& screen = panel.Screen();
  screen.Key('Q');
  screen.Key(0x71);  // F2
  screen.Key('1');
  screen.Key('E', 2);  // auto-repeats play nothing more
  // Shift pressed while Q is down: Q's release still ends it.
  screen.KeyDown('Q');
  screen.KeyDown(VK_SHIFT);
  screen.KeyUp('Q');
  screen.KeyDown('W');  // with Shift down: nothing
  screen.KeyUp('W');
  screen.KeyUp(VK_SHIFT);
  screen.KeyDown(VK_CONTROL);
  screen.Key('R');
  screen.KeyUp(VK_CONTROL);
  EXPECT_EQ(panel.Sent(), (Notices{{3, 60}, {4, 60}, {3, 64}, {4, 64}, {3, 60}, {4, 60}}));
}

// The mouse and the computer keys on one keyboard: a note sounds once, from the first of them
// that holds it down, and ends once, when the last of them lets go, in every order.
TEST(KeyboardPanel, ANoteEndsWhenNeitherTheMouseNorAKeyHoldsIt) {
  constexpr Point kC2{5, 30};    // note 36
  constexpr Point kC4{145, 30};  // note 60, which Q plays
  using Step = std::function<void(platform::ui::HeadlessScreen&)>;
  const auto press = [](Point at) {
    return Step([at](platform::ui::HeadlessScreen& screen) {
      screen.Move(at.x, at.y);
      screen.Press();
    });
  };
  const auto moveTo = [](Point at) { return Step([at](platform::ui::HeadlessScreen& screen) { screen.Move(at.x, at.y); }); };
  const Step release = [](platform::ui::HeadlessScreen& screen) { screen.Release(); };
  const Step qDown = [](platform::ui::HeadlessScreen& screen) { screen.KeyDown('Q'); };
  const Step qUp = [](platform::ui::HeadlessScreen& screen) { screen.KeyUp('Q'); };
  const struct {
    const char* name;
    std::vector<Step> steps;
    Notices sent;
  } cases[] = {
      {"key, mouse, key up, mouse up", {qDown, press(kC2), qUp, release}, {{3, 60}, {3, 36}, {4, 60}, {4, 36}}},
      {"key, mouse, mouse up, key up", {qDown, press(kC2), release, qUp}, {{3, 60}, {3, 36}, {4, 36}, {4, 60}}},
      {"mouse, key, mouse up, key up", {press(kC2), qDown, release, qUp}, {{3, 36}, {3, 60}, {4, 36}, {4, 60}}},
      {"mouse, key, key up, mouse up", {press(kC2), qDown, qUp, release}, {{3, 36}, {3, 60}, {4, 60}, {4, 36}}},
      {"the mouse on the key's note, key up first", {qDown, press(kC4), qUp, release}, {{3, 60}, {4, 60}}},
      {"the mouse on the key's note, mouse up first", {qDown, press(kC4), release, qUp}, {{3, 60}, {4, 60}}},
      {"the key on the mouse's note", {press(kC4), qDown, release, qUp}, {{3, 60}, {4, 60}}},
      {"the key on the mouse's note, key up first", {press(kC4), qDown, qUp, release}, {{3, 60}, {4, 60}}},
      {"a glide onto the key's note and off it", {qDown, press(kC2), moveTo(kC4), moveTo(kC2), release, qUp},
       {{3, 60}, {3, 36}, {4, 36}, {3, 36}, {4, 36}, {4, 60}}},
      {"a glide onto the key's note, key up there", {qDown, press(kC2), moveTo(kC4), qUp, release},
       {{3, 60}, {3, 36}, {4, 36}, {4, 60}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    KeyboardPanel panel;
    for (const Step& step : c.steps) step(panel.Screen());
    EXPECT_EQ(panel.Sent(), c.sent);
    for (const int note : {36, 60}) EXPECT_FALSE(panel.Keyboard().IsKeyOn(note)) << note;
  }
}

// The keys go to the panel's window; a click into another module's text field takes them while Q
// is held, and the screen's window losing the keyboard ends a held key's note at once. Hold keeps
// a note that a key started, as it keeps one the mouse started.
TEST(KeyboardPanel, ANoteAKeyStartedEndsWhenTheKeyGoesUpElsewhereOrTheKeyboardIsLost) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "holding" : "not holding");
    KeyboardPanel panel;
    const std::unique_ptr<BoxedPanel> besideAShaper = panel.BesideAShaper();
    BoxedPanel& boxed = *besideAShaper;
    boxed.panel.SetFocus();
    if (hold) boxed.screen.Click(boxed.WindowRect().left + 2, boxed.WindowRect().top + 2);
    ASSERT_EQ(panel.Keyboard().IsHolding(), hold);
    auto* field = FindBelow<CMyEdit>(boxed.panel);
    ASSERT_NE(field, nullptr);

    boxed.screen.KeyDown('Q');
    boxed.Click(*field);
    ASSERT_EQ(platform::ui::GetFocus(), field);
    boxed.screen.KeyUp('Q');
    boxed.panel.SetFocus();
    boxed.screen.KeyDown('W');
    boxed.screen.Get().ReleaseKeys();
    boxed.screen.KeyUp('W');  // its release goes elsewhere
    if (hold) {
      EXPECT_EQ(panel.Sent(), (Notices{{3, 60}, {3, 62}}));
      EXPECT_TRUE(panel.Keyboard().IsKeyOn(60));
      EXPECT_TRUE(panel.Keyboard().IsKeyOn(62));
    } else {
      EXPECT_EQ(panel.Sent(), (Notices{{3, 60}, {4, 60}, {3, 62}, {4, 62}}));
    }
  }
}

// Another module's window has the keys (a wave shaper's, as an envelope editor's on a page that
// goes); Q held there plays the keyboard's note, which ends once when that window closes, before
// the key's real release, which then reaches no one.
TEST(KeyboardPanel, ANoteAKeyStartedInAnotherWindowEndsWhenThatWindowCloses) {
  KeyboardPanel panel;
  const std::unique_ptr<BoxedPanel> besideAShaper = panel.BesideAShaper();
  BoxedPanel& boxed = *besideAShaper;
  auto* shaperWindow = static_cast<CMyOwnerDrawn*>(FindBelow(boxed.panel, [&](CVisualOb& below) {
    const auto* window = dynamic_cast<CMyOwnerDrawn*>(&below);
    return window != nullptr && &window->GetOwner() != &panel.Keyboard();
  }));
  ASSERT_NE(shaperWindow, nullptr);
  shaperWindow->SetFocus();
  boxed.screen.KeyDown('Q');
  ASSERT_TRUE(panel.Keyboard().IsKeyOn(60));
  shaperWindow->Close();
  EXPECT_FALSE(panel.Keyboard().IsKeyOn(60));
  boxed.screen.KeyUp('Q');
  EXPECT_EQ(panel.Sent(), (Notices{{3, 60}, {4, 60}}));
}

TEST(KeyboardPanel, ANoteHeldByTheMouseEndsWhenTheWindowLosesTheCaptureOrCloses) {
  KeyboardPanel panel;
  platform::ui::HeadlessScreen& screen = panel.Screen();
  screen.Move(5, 30);
  screen.Press();
  panel.screen->panel.SetCapture();
  screen.Release();
  platform::ui::ReleaseCapture();
  EXPECT_EQ(panel.Sent(), (Notices{{3, 36}, {4, 36}}));
  screen.Move(15, 30);
  screen.Press();
  panel.screen.reset();  // the editor closes mid-press
  EXPECT_EQ(panel.Sent(), (Notices{{3, 36}, {4, 36}, {3, 38}, {4, 38}}));
}

TEST(KeyboardPanel, WithoutAnEngineNothingPlaysButHoldStillToggles) {
  KeyboardPanel panel(false);
  platform::ui::HeadlessScreen& screen = panel.Screen();
  screen.Click(5, 30);
  screen.Key('Q');
  screen.Click(3, 3);
  screen.Click(15, 30);
  EXPECT_TRUE(panel.Keyboard().IsHolding());
  for (const int note : {36, 38, 60}) EXPECT_FALSE(panel.Keyboard().IsKeyOn(note));
  EXPECT_EQ(panel.Keyboard().GetLastNote(), -1);
}

TEST(KeyboardPanel, ANewEngineStartsWithEveryKeyUp) {
  KeyboardPanel panel;
  panel.Screen().Click(1, 1);
  panel.Screen().Click(5, 30);
  ASSERT_TRUE(panel.Keyboard().IsKeyOn(36));
  panel.Keyboard().ClearEngineObject();
  EXPECT_FALSE(panel.Keyboard().IsKeyOn(36));
  EXPECT_EQ(panel.Keyboard().GetLastNote(), -1);
  EXPECT_EQ(panel.Keyboard().GetEngineObject(), nullptr);
  EXPECT_TRUE(panel.Keyboard().IsHolding()) << "hold is the panel's, not the engine's";
}

TEST(KeyboardPanel, ThePanelRectangleIsItsOwnAndTellsItsChanges) {
  Ctl_Keyboard2 keyboard;
  EXPECT_EQ(keyboard.GetViewRect(view_kind::kPanel), (Rect{0, 0, 10, 10}));
  EXPECT_EQ(keyboard.GetPreferredSize(), (Point{120, 19}));
  struct Rects : Notifiable {
    void OnNotify(Notifier*, int code, void* extra) override {
      if (code == notify_code::kRectChanged) told.push_back(NotifiedValue(extra));
    }
    std::vector<std::intptr_t> told;
  } rects;
  keyboard.AddListener(&rects);
  keyboard.SetViewRect(view_kind::kPanel, {5, 6, 125, 25});
  keyboard.SetViewRect(view_kind::kPanel, {5, 6, 125, 25});
  keyboard.SetViewRect(view_kind::kStructure, {1, 2, 3, 4});
  EXPECT_EQ(rects.told, (std::vector<std::intptr_t>{0x80, 0x100}));
  EXPECT_EQ(keyboard.GetViewRect(view_kind::kPanel), (Rect{5, 6, 125, 25}));
  EXPECT_EQ(keyboard.GetViewRect(view_kind::kStructure), (Rect{1, 2, 3, 4}));
  keyboard.RemoveListener(&rects);
}

TEST(KeyboardPanel, OnThePanelItsWindowTakesTheKeysOfItsOwnTreeAndItsBoxKeepsTheRectangle) {
  KeyboardPanel panel;
  panel.screen.reset();
  panel.Keyboard().SetViewRect(view_kind::kPanel, {10, 20, 310, 60});
  BoxedPanel boxed(panel.Keyboard());
  ASSERT_NE(boxed.Window(), nullptr);
  EXPECT_EQ(boxed.panel.KeyGrabber(), boxed.Window());
  EXPECT_TRUE(boxed.box->HasFlag(visual_flags::kThickBorder));
  EXPECT_EQ(boxed.box->GetRect(), (Rect{10, 20, 310, 60}));
  EXPECT_EQ(boxed.Window()->GetRectInWindow(), (Rect{10, 32, 307, 57})) << "below the caption";
  gui_test::Group elsewhere;  // another editor's tree
  elsewhere.KeyDown('W', 1, 0);
  boxed.panel.KeyDown('Q', 1, 0);
  boxed.panel.KeyUp('Q', 1, 0);
  EXPECT_EQ(panel.Sent(), (Notices{{3, 60}, {4, 60}}));
}

// Two instances, each with a keyboard, their editors open together: each keyboard hears its own
// editor's keys, also after the other editor has closed.
TEST(KeyboardPanel, EachInstancesEditorPlaysItsOwnKeyboard) {
  KeyboardPanel first;
  KeyboardPanel second;
  first.screen.reset();
  second.screen.reset();
  BoxedPanel firstEditor(first.Keyboard());
  auto secondEditor = std::make_unique<BoxedPanel>(second.Keyboard());
  firstEditor.panel.SetFocus();  // each editor's window has the keys of its own screen
  secondEditor->panel.SetFocus();
  firstEditor.screen.Key('Q');
  secondEditor->screen.Key('W');
  EXPECT_EQ(first.Sent(), (Notices{{3, 60}, {4, 60}}));
  EXPECT_EQ(second.Sent(), (Notices{{3, 62}, {4, 62}}));
  secondEditor.reset();
  firstEditor.screen.Key('E');
  EXPECT_EQ(first.Sent(), (Notices{{3, 60}, {4, 60}, {3, 64}, {4, 64}}));
}

// By an edit the keyboard leaves its container before it goes; by an undo it goes with the
// container that the snapshot replaces.
TEST(KeyboardPanel, DeletedWhileItsPanelIsOpenItEndsTheHeldNoteAndTakesItsWindow) {
  for (const bool withContainer : {false, true}) {
    SCOPED_TRACE(withContainer ? "the container goes" : "deleted");
    KeyboardPanel panel;
    panel.screen.reset();
    BoxedPanel boxed(panel.Keyboard());
    const Rect keys = boxed.Window()->GetRectInWindow();
    boxed.screen.Move(keys.left + 5, keys.top + 15);  // on the lowest key
    boxed.screen.Press();
    if (withContainer) {
      panel.DropContainer();
    } else {
      panel.DeleteKeyboard();
    }
    EXPECT_EQ(boxed.Window(), nullptr);
    EXPECT_EQ(boxed.panel.KeyGrabber(), nullptr);
    boxed.screen.Release();
    boxed.screen.Get().PaintAll();
    boxed.screen.Pump();
    EXPECT_EQ(panel.Sent(), (Notices{{3, 36}, {4, 36}}));
  }
}

// Both directions of the archive: the hand-made bytes read, and the keyboard stored as them.
void ExpectArchiveForm(const archive_test::Bytes& bytes, const std::function<void(CUG&)>& check) {
  const DocumentVersionScope scope(kCurrentDocumentVersion);
  platform::archive::Archive load = platform::archive::Archive::Loading(bytes.Data());
  const std::unique_ptr<CUG> read = load.ReadOwned<CUG>();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(load.Remaining(), 0u);
  check(*read);
  platform::archive::Archive store = platform::archive::Archive::Storing();
  store.WriteObject(read.get());
  EXPECT_EQ(store.TakeBytes(), bytes.Data());
}

TEST(KeyboardArchive, TheKeyboardIsAModuleAndItsPanelRectangle) {
  archive_test::Bytes bytes;
  bytes.NewClass(1, "Ctl_Keyboard2").ShortText("KeyBoard").U16(0).ShortText("Keys").U16(0);
  bytes.I32(1).I32(2).I32(121).I32(52).I32(-5).I32(7).I32(300).I32(47);
  ExpectArchiveForm(bytes, [](CUG& read) {
    auto& keyboard = dynamic_cast<Ctl_Keyboard2&>(read);
    EXPECT_EQ(keyboard.GetName(), "Keys");
    EXPECT_EQ(keyboard.GetViewRect(view_kind::kStructure), (Rect{1, 2, 121, 52}));
    EXPECT_EQ(keyboard.GetViewRect(view_kind::kPanel), (Rect{-5, 7, 300, 47}));
    EXPECT_FALSE(keyboard.IsHolding());
  });
}

TEST(KeyboardArchive, TheOldKeyboardIsAControlOfIntegersThatDrawsNothing) {
  archive_test::Bytes bytes;
  bytes.NewClass(1, "Ctl_Keyboard").U8(0).U16(0).ShortText("Old").U16(0).I32(1).I32(2).I32(101).I32(52);
  bytes.I32(3).U32(CControl::kPatchCount);
  for (int program = 0; program < CControl::kPatchCount; ++program) bytes.I32(program == 0 ? 9 : 0);
  bytes.I32(10).I32(20).I32(130).I32(39).ShortText("");
  ExpectArchiveForm(bytes, [](CUG& read) {
    auto& keyboard = dynamic_cast<Ctl_Keyboard&>(read);
    EXPECT_EQ(keyboard.GetDataType(), CControl::kInteger);
    EXPECT_EQ(keyboard.GetPatchIntValue(0), 9);
    EXPECT_EQ(keyboard.GetViewRect(view_kind::kPanel), (Rect{10, 20, 130, 39}));
    EXPECT_EQ(keyboard.GetPreferredSize(), (Point{100, 100}));
    OwnerDrawnScreen screen(keyboard, {0, 0, 100, 100});
    screen.screen.Click(50, 50);
    const auto shot = screen.Shot();
    for (int y = 0; y < 100; ++y) {
      for (int x = 0; x < 100; ++x) ASSERT_EQ(shot->Pixel(x, y), 0u) << x << "," << y << ": only the black window";
    }
  });
}

}  // namespace
}  // namespace panel_test
