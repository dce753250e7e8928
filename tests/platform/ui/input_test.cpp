// Mouse routing and capture, keys and focus (a release back to the window that took the press),
// the wheel, the context menu, timers.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/ui/headless.h"
#include "platform/ui/menu.h"
#include "platform/ui/x11_backend.h"
#include "recording_window.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using Log = std::vector<std::string>;

// Two windows side by side with a gap between them. The first has no border, so its client starts
// at 10,10; the border of the second moves its client to 101,11. The conversions in the tests rest
// on these numbers. The screen comes first, so it outlives both.
struct TwoWindows {
  HeadlessScreen screen{200, 100};
  RecordingWindow a;
  RecordingWindow b;
  TwoWindows() {
    a.Create({}, WS_VISIBLE, {10, 10, 60, 60}, screen.Root(), 1);
    b.Create({}, WS_VISIBLE | WS_BORDER, {100, 10, 150, 60}, screen.Root(), 2);
  }
};

TEST(UiInput, MouseGoesToTheDeepestWindowOrToTheCaptor) {
  TwoWindows t;
  // 20,30 less the window's corner 10,10 gives 10,20. The click brings the mouse there first,
  // hence the move before the press.
  t.screen.Click(20, 30);
  EXPECT_EQ(t.a.log, (Log{"move 0 10,20", "down 1 10,20", "up 0 10,20"}));
  t.a.log.clear();

  // With the capture, points outside still go to this window, in its own client points: 5 - 10 =
  // -5 across, and 110 - 10 = 100 although that place lies over the other window.
  t.a.SetCapture();
  EXPECT_EQ(GetCapture(), &t.a);
  t.screen.Move(5, 15);
  t.screen.Move(110, 20);
  EXPECT_EQ(t.a.log, (Log{"move 0 -5,5", "move 0 100,10"}));
  EXPECT_TRUE(t.b.log.empty());

  ReleaseCapture();
  t.screen.Move(111, 21);
  // b's client starts inside its 1-pixel border.
  EXPECT_EQ(t.b.log, (Log{"move 0 10,10"}));
  Point cursor;
  ASSERT_TRUE(GetCursorPos(&cursor));
  // Screen points include the origin of the headless screen: 1000 + 111 and 700 + 21.
  EXPECT_EQ(cursor, (Point{1111, 721}));
}

TEST(UiInput, WheelAndContextMenuCarryScreenPointsAndClimbToTheParent) {
  TwoWindows t;
  RecordingWindow plain;
  struct Quiet : Window {} child;  // default handling: passes both up
  child.Create({}, WS_VISIBLE, {0, 0, 20, 20}, t.a, 3);
  // The child covers 10 to 30 in both directions, so the mouse is over it. The move and the button
  // messages stay with the child, which is why the parent's log holds none of them.
  t.screen.Move(15, 15);
  t.screen.Wheel(1);
  t.screen.Wheel(-2);
  t.screen.Press(MouseButton::right);
  t.screen.Release(MouseButton::right);
  // A notch counts 120, and two notches arrive as one message of -240. The points stay screen
  // points on the way up and are not converted for the parent.
  EXPECT_EQ(t.a.log, (Log{"wheel 120 0 1015,715", "wheel -240 0 1015,715", "context 0 1015,715"}));
}

TEST(UiInput, KeysCarryRepeatBitsAndTranslatedCharacters) {
  TwoWindows t;
  t.b.SetFocus();
  t.a.SetFocus();
  EXPECT_EQ(t.b.log, (Log{"setfocus", "killfocus"}));
  EXPECT_EQ(GetFocus(), &t.a);
  // The 1 asks for one repeat. The flag 0x4000 says that the key was down before, and 0x8000 that
  // it goes up, so a release carries both as 0xC000.
  t.screen.Key('A', 1);
  // A capital needs Shift, so key 0x10 goes down before the letter and up after it.
  t.screen.Type("A");
  EXPECT_EQ(t.a.log, (Log{"setfocus", "keydown 0x41 1 0x0", "char 0x61 1 0x0", "keydown 0x41 1 0x4000",
                          "char 0x61 1 0x4000", "keyup 0x41 1 0xC000", "keydown 0x10 1 0x0", "keydown 0x41 1 0x0",
                          "char 0x41 1 0x0", "keyup 0x41 1 0xC000", "keyup 0x10 1 0xC000"}));
  // A character of 0 means that the key makes none.
  struct Case {
    unsigned vk;
    bool shift;
    bool control;
    unsigned ch;
  };
  for (const Case c : {Case{'Q', false, true, 17}, Case{'7', false, false, '7'}, Case{VK_RETURN, false, false, 13},
                       Case{VK_BACK, false, false, 8}, Case{VK_ESCAPE, false, false, 27}, Case{VK_LEFT, false, false, 0},
                       Case{VK_F1, true, false, 0}, Case{VK_OEM_PERIOD, false, false, '.'},
                       Case{VK_OEM_MINUS, false, false, '-'}, Case{VK_OEM_COMMA, true, false, '<'},
                       Case{VK_NUMPAD0 + 7, false, false, '7'}, Case{VK_DECIMAL, false, false, '.'},
                       Case{VK_SUBTRACT, false, false, '-'}}) {
    if (c.shift) t.screen.KeyDown(VK_SHIFT);
    if (c.control) t.screen.KeyDown(VK_CONTROL);
    EXPECT_EQ(GetKeyState(VK_CONTROL) < 0, c.control);
    // The key itself is not pressed: the translation depends on the modifiers held now. Control
    // with 'Q' gives 0x51 & 0x1F = 17, the place of Q in the alphabet.
    EXPECT_EQ(t.screen.Get().TranslateKey(c.vk), c.ch) << c.vk;
    if (c.shift) t.screen.KeyUp(VK_SHIFT);
    if (c.control) t.screen.KeyUp(VK_CONTROL);
  }
  t.a.log.clear();
  t.screen.Type("-7.5,");
  Log chars;
  for (const std::string& line : t.a.log) {
    // Only the characters are kept, since the key codes for signs such as the comma are not the
    // point here.
    if (line.starts_with("char")) chars.push_back(line);
  }
  EXPECT_EQ(chars, (Log{"char 0x2D 1 0x0", "char 0x37 1 0x0", "char 0x2E 1 0x0", "char 0x35 1 0x0", "char 0x2C 1 0x0"}));
}

// The lines of the log that are about keys.
Log Keys(const Log& log) {
  // The prefix takes in "keydown" and "keyup" but not "killfocus" or "char".
  Log keys;
  for (const std::string& line : log) {
    if (line.starts_with("key")) keys.push_back(line);
  }
  return keys;
}

// Whatever comes between a press and its release, the release goes to the window that took the
// press and to no other.
TEST(UiInput, AKeysReleaseGoesToTheWindowThatTookItsPress) {
  const struct {
    const char* between;
    std::function<void(TwoWindows&)> act;
  } cases[] = {
      {"the focus moves on", [](TwoWindows& t) { t.b.SetFocus(); }},
      {"a menu opens",
       [](TwoWindows& t) {
         Menu menu;
         menu.CreatePopupMenu();
         menu.AppendMenu(MF_STRING, 34900, "Cut");
         // A failed ASSERT leaves this lambda only. The owner is the second window, so a release
         // sent to the owner by mistake would show in its log.
         ASSERT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, kHeadlessOrigin.x + 120, kHeadlessOrigin.y + 20, &t.b));
       }},
      {"a modal window opens", [](TwoWindows& t) { t.screen.Get().OpenModal(t.b); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.between);
    TwoWindows t;
    t.a.SetFocus();
    t.screen.KeyDown('Q');
    c.act(t);
    t.screen.KeyUp('Q');
    EXPECT_EQ(Keys(t.a.log), (Log{"keydown 0x51 1 0x0", "keyup 0x51 1 0xC000"}));
    EXPECT_EQ(Keys(t.b.log), Log{});
    // In no case may this press return to the first window, whose count stays at the two lines for
    // 'Q'.
    t.screen.Key('W');  // the next press goes where the keys go now
    EXPECT_EQ(Keys(t.a.log).size(), 2u);
  }
}

// A release whose press went to a window that is gone, or that came with no press here (made
// while another window had the keys), reaches no window.
TEST(UiInput, AReleaseWithoutItsPressOrItsWindowReachesNoOne) {
  TwoWindows t;
  auto gone = std::make_unique<RecordingWindow>();
  gone->Create({}, WS_VISIBLE, {0, 0, 5, 5}, t.screen.Root(), 3);
  gone->SetFocus();
  t.screen.KeyDown('Q');
  // The window goes while it holds the key. The release must not fall to the window focused next,
  // nor follow a pointer to the old one.
  gone.reset();
  t.a.SetFocus();
  t.screen.KeyUp('Q');
  t.screen.KeyUp('W');
  EXPECT_EQ(Keys(t.a.log), Log{});
  // The key still counts as up, though no window heard of it.
  EXPECT_FALSE(t.screen.Get().KeyIsDown('Q'));
}

// The screen's window losing the keyboard: each key held goes up at the window that took it,
// modifiers too; a key already up stays quiet.
TEST(UiInput, KeysHeldWhenTheScreenLosesTheKeyboardGoUpWhereTheyWentDown) {
  TwoWindows t;
  t.a.SetFocus();
  // Shift and 'Q' stay down at the first window, 'E' is pressed and released, and 'W' goes down at
  // the second. Three keys are thus held at two windows, whatever the focus is now.
  t.screen.KeyDown(VK_SHIFT);
  t.screen.KeyDown('Q');
  t.screen.Key('E');
  t.b.SetFocus();
  t.screen.KeyDown('W');
  // Clears the first log alone; the second keeps its press of 'W', so that press and release show
  // as a pair.
  t.a.log.clear();
  t.screen.Get().ReleaseKeys();
  EXPECT_EQ(Keys(t.a.log), (Log{"keyup 0x10 1 0xC000", "keyup 0x51 1 0xC000"}));
  EXPECT_EQ(Keys(t.b.log), (Log{"keydown 0x57 1 0x0", "keyup 0x57 1 0xC000"}));
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // A second call finds no key held and sends nothing.
  t.screen.Get().ReleaseKeys();
  EXPECT_EQ(Keys(t.a.log).size(), 2u);
}

TEST(UiInput, TimersFireOncePerPumpWhenDue) {
  TwoWindows t;
  t.a.SetTimer(7, 100);
  // Each pair is a step in time and the total fired so far. At 99 nothing is due, at 100 the
  // first, at 200 the second. The step of 1000 passes many periods but fires once, and the missed
  // ones are not made up at 1201.
  const std::pair<std::uint32_t, std::size_t> steps[] = {{99, 0}, {1, 1}, {99, 1}, {1, 2}, {1000, 3}, {1, 3}};
  for (const auto& [step, fired] : steps) {
    t.screen.Step(step);
    t.screen.Pump();
    EXPECT_EQ(t.a.log.size(), fired) << "at " << t.screen.Now();
  }
  t.a.KillTimer(7);
  t.screen.Step(5000);
  t.screen.Pump();
  EXPECT_EQ(t.a.log.size(), 3u);
}

TEST(UiInput, GeometryConversions) {
  TwoWindows t;
  Rect client;
  t.b.GetClientRect(&client);
  EXPECT_EQ(client, (Rect{0, 0, 48, 48}));
  Rect around = client;
  // The way back from client to window: the border is added on each side.
  t.b.CalcWindowRect(&around);
  EXPECT_EQ(around, (Rect{-1, -1, 49, 49}));
  Point p{0, 0};
  MapWindowPoints(&t.a, &t.b, &p, 1);
  // The first client starts at 10,10 and the second at 101,11, so the point becomes 10 - 101 = -91
  // and 10 - 11 = -1.
  EXPECT_EQ(p, (Point{-91, -1}));
  t.b.SetWindowPosNoRedraw(120, 30);
  Rect moved;
  t.b.GetWindowRect(&moved);
  // Only the corner moves and the size stays 50 by 50: 1000 + 120 and 700 + 30.
  EXPECT_EQ(moved, (Rect{1120, 730, 1170, 780}));
}

}  // namespace

namespace {

TEST(UiX11Backend, WithoutADisplayOpenFailsAndHoldsNoConnection) {
  // This changes the whole process, so tests that run after it find no display either.
  unsetenv("DISPLAY");
  std::string error;
  EXPECT_EQ(platform::ui::X11Backend::Open(1, 10, 10, true, &error), nullptr);
  EXPECT_EQ(error, "no X display");
  // A failed Open must not leave a connection counted.
  EXPECT_EQ(platform::ui::X11Backend::Connections(), 0);
}

}  // namespace
