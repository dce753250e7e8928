// The common controls: what the user's input does to them and what they tell their parent.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "platform/ui/button.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/drawing.h"
#include "platform/ui/edit.h"
#include "platform/ui/track_bar.h"
#include "platform/ui/up_down.h"
#include "recording_window.h"
#include "support/golden.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using Log = std::vector<std::string>;

// A screen with one parent window filling it from the origin, so a child's rectangle can be used
// directly as pointer coordinates. The screen is declared first because the constructor needs its
// root, and so that it outlives the parent.
struct Panel {
  HeadlessScreen screen{240, 200};
  RecordingWindow parent;
  Panel() {
    parent.Create(Solid(platform::gfx::GetSysColor(platform::gfx::kColourButtonFace)), WS_VISIBLE, {0, 0, 240, 200},
                  screen.Root(), 1);
  }
  // Compares whole entries, so the code and the position must both match.
  std::size_t Count(const std::string& entry) const { return std::count(parent.log.begin(), parent.log.end(), entry); }
  // Keeps the scroll messages in their order and drops the rest, such as the EN_CHANGE notices a
  // buddy edit sends to the same parent while an up-down steps it.
  Log Scrolls() const {
    Log scrolls;
    std::copy_if(parent.log.begin(), parent.log.end(), std::back_inserter(scrolls),
                 [](const std::string& entry) { return entry.starts_with("control vscroll"); });
    return scrolls;
  }
};

// A held press: each step moves the pointer, advances the clock and pumps.
struct HeldStep {
  // Time since the step before, not since the press: steps of 399 and 1 together reach 400 ms.
  std::uint32_t ms;
  Point pointer;
};

// An edit and its up-down on the right of it (the up arrow y 10..20), range 1..128, the edit
// holding the text; the parent's log starts empty.
struct SpinPanel : Panel {
  // The range is set before the text, and the log is cleared last so that nothing logged during
  // the set-up counts in a test. The buddy is declared before the up-down and therefore outlives
  // it.
  explicit SpinPanel(const char* text) {
    buddy.Create(WS_VISIBLE | WS_BORDER, {10, 10, 50, 30}, parent, 5);
    spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS, {50, 10, 62, 30}, parent, 1023);
    spin.SetBuddy(&buddy);
    spin.SetRange(1, 128);
    buddy.SetWindowText(text);
    parent.log.clear();
  }
  Edit buddy;
  UpDown spin;
};

// Builds the line as RecordingWindow logs it, code first and then position, so that expectations
// can be written with the SB_ names.
std::string Scroll(int code, int pos) { return "control vscroll " + std::to_string(code) + " " + std::to_string(pos); }

// 5 is the control id that the edits in these tests are created with.
const std::string kChange = "command 5 " + std::to_string(EN_CHANGE);

// Sends real key input through the screen, so the focus decides who receives it; the edit must
// have it before anything is typed.
TEST(UiEdit, TypingBackAndDeleteChangeTheTextAndTellTheParent) {
  Panel p;
  Edit edit;
  edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, {10, 10, 110, 30}, p.parent, 5);
  edit.SetFocus();
  EXPECT_EQ(p.parent.log, (Log{"command 5 " + std::to_string(EN_SETFOCUS)}));
  p.parent.log.clear();
  p.screen.Type("12");
  p.screen.Key(VK_BACK);
  p.screen.Type("3");
  EXPECT_EQ(edit.GetWindowText(), "13");
  // Two typed characters, one Backspace and the 3 make four changes.
  EXPECT_EQ(p.Count(kChange), 4u) << "one for each change";

  // Shift selection, then Delete; Home and Delete; a selection replaced by typing.
  p.screen.KeyDown(VK_SHIFT);
  // The caret stands after "13", so Shift with Left selects the 3 and Delete removes just that.
  p.screen.Key(VK_LEFT);
  p.screen.KeyUp(VK_SHIFT);
  p.screen.Key(VK_DELETE);
  EXPECT_EQ(edit.GetWindowText(), "1");
  p.screen.Key(VK_HOME);
  // With no selection, Delete takes the character after the caret, which Home has put in front of
  // the 1.
  p.screen.Key(VK_DELETE);
  EXPECT_EQ(edit.GetWindowText(), "");
  edit.SetWindowText("abc");
  // From 0 to -1 selects the whole text, so the typed Z replaces all of "abc".
  edit.SetSel(0, -1);
  p.screen.Type("Z");
  EXPECT_EQ(edit.GetWindowText(), "Z");

  RecordingWindow other;
  other.Create({}, WS_VISIBLE, {150, 10, 200, 30}, p.parent, 6);
  // Cleared after the new window is created, so the log holds only what the change of focus
  // causes. The other window has a log of its own, so the parent's shows just the edit's notice.
  p.parent.log.clear();
  other.SetFocus();
  EXPECT_EQ(p.parent.log, (Log{"command 5 " + std::to_string(EN_KILLFOCUS)}));
}

// Covers three limits of an edit: read-only text ignores keys and sends no change notice, a copy
// into a short buffer is cut, and a line longer than the field scrolls to keep the caret visible.
TEST(UiEdit, ReadOnlyTextLongTextsAndTheCaretInView) {
  Panel p;
  Edit edit;
  edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, {10, 10, 60, 30}, p.parent, 5);
  edit.SetWindowText("keep");
  edit.SetReadOnly();
  edit.SetFocus();
  p.parent.log.clear();
  p.screen.Type("x");
  p.screen.Key(VK_BACK);
  p.screen.Key(VK_DELETE);
  EXPECT_EQ(edit.GetWindowText(), "keep");
  EXPECT_EQ(p.Count(kChange), 0u);

  edit.SetReadOnly(false);
  edit.SetWindowText(std::string(300, '7'));
  char text[256];
  // The buffer has 256 bytes and one goes to the terminating zero, so 255 of the 300 characters
  // are copied and that count is returned.
  EXPECT_EQ(edit.GetWindowText(text, sizeof text), 255);
  EXPECT_EQ(std::string(text), std::string(255, '7'));

  p.screen.Key(VK_END);
  Rect client;
  edit.GetClientRect(&client);
  // At the end of the text the caret stands at the full text width, less what has been scrolled
  // away on the left. Without scrolling, 300 digits would put it far beyond this field, which is
  // 50 wide.
  const int caretX = DefaultGuiFont()->TextExtent(std::string(300, '7')).cx - edit.ScrollOffset();
  EXPECT_GT(edit.ScrollOffset(), 0);
  EXPECT_LT(caretX, client.right);
  p.screen.Key(VK_HOME);
  EXPECT_EQ(edit.ScrollOffset(), 0);
}

// Opens the list with a click on the field, picks a row with a second click, and checks the one
// notice the parent gets along with the state it would then read.
TEST(UiComboBox, ChoosingARowSelectsItAndTellsTheParent) {
  Panel p;
  ComboBox combo;
  combo.Create(WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, {10, 10, 110, 130}, p.parent, 33);
  const std::pair<const char*, int> items[] = {{"A", 10}, {"B", 20}, {"C", 30}};
  // The data goes to the index AddString returns, so text and number stay on the same row.
  for (const auto& [text, data] : items) combo.SetItemData(combo.AddString(text), data);
  combo.SetCurSel(0);
  Rect r;
  combo.GetWindowRect(&r);
  EXPECT_EQ(r.Height(), combo.FieldHeight()) << "the window is the field; the list lies below";
  // The rectangle passed to Create is 120 high and covers field and list together; the list gets
  // what the field leaves.
  EXPECT_EQ(combo.ListHeight(), 120 - combo.FieldHeight());

  p.screen.Click(20, 15);
  ASSERT_TRUE(combo.GetDroppedState());
  p.parent.log.clear();
  // The list is run as a tracked menu, so its rows are found through TrackedMenu(), which is there
  // only while the list is open.
  const Rect third = TrackedMenu()->ItemRect(2);
  p.screen.Click(third.left + 4, third.top + 2);
  p.screen.Pump();
  EXPECT_FALSE(combo.GetDroppedState());
  EXPECT_EQ(p.parent.log, (Log{"command 33 " + std::to_string(CBN_SELCHANGE)}));
  EXPECT_EQ(combo.GetCurSel(), 2);
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 30);
  EXPECT_EQ(combo.GetLBText(2), "C");
  // An index past the last row is refused and also clears the selection; the row chosen before
  // does not stay selected.
  EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
  EXPECT_EQ(combo.GetCurSel(), CB_ERR);
}

TEST(UiComboBox, AListWithoutRoomBelowOpensAboveOrScrollsButNeverCoversTheField) {
  // The screen is 200 high. With the field at 160 all eight rows fit above it. At 100 there are
  // 100 pixels above and fewer below, so neither side holds the full list and it scrolls on the
  // roomier one. At 70 the roomier side is below.
  const struct {
    int fieldTop;
    bool above;
    bool scrolls;
  } cases[] = {{10, false, false}, {160, true, false}, {100, true, true}, {70, false, true}};
  for (const auto& c : cases) {
    Panel p;  // 200 high
    ComboBox combo;
    combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, {10, c.fieldTop, 110, c.fieldTop + 200}, p.parent, 33);
    for (int i = 0; i < 8; ++i) combo.AddString("item");
    combo.ShowDropDown();
    ASSERT_NE(TrackedMenu(), nullptr);
    const Rect list = TrackedMenu()->Area();
    Rect field;
    combo.GetWindowRect(&field);
    // GetWindowRect includes the headless screen's origin and the menu's area does not; without
    // this shift the two rectangles could not be compared.
    field = field.Offset(-kHeadlessOrigin.x, -kHeadlessOrigin.y);
    EXPECT_EQ(list.Intersect(field), Rect{}) << c.fieldTop;
    // The list must touch the field: its bottom meets the field's top when it opens above, its top
    // the field's bottom when below.
    EXPECT_EQ(c.above ? list.bottom : list.top, c.above ? field.top : field.bottom) << c.fieldTop;
    // A list that scrolls is recognised by being lower than the height eight rows need.
    EXPECT_EQ(list.Height() < MenuHeightFor(8), c.scrolls) << c.fieldTop;
    // Closes the list while its combo box still exists, so the next case starts with none being
    // tracked.
    combo.ShowDropDown(false);
  }
}

// A control is offered its own notice first through OnReflectedCommand. Returning true there means
// it has been dealt with, and the parent hears nothing.
TEST(UiComboBox, AReflectedNoticeStaysWithTheControl) {
  struct Reflecting : ComboBox {
    int seen = 0;
    bool OnReflectedCommand(int code) override {
      seen = code;
      return true;
    }
  };
  Panel p;
  Reflecting combo;
  combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, {10, 10, 110, 130}, p.parent, 33);
  combo.AddString("A");
  combo.AddString("B");
  combo.SetFocus();
  p.parent.log.clear();
  // Nothing is selected yet, so Down goes to the first row, index 0, without the list being
  // opened.
  p.screen.Key(VK_DOWN);
  EXPECT_EQ(combo.GetCurSel(), 0);
  EXPECT_EQ(combo.seen, CBN_SELCHANGE);
  EXPECT_TRUE(p.parent.log.empty());
}

// The current value is taken from the buddy's text, so a number the user has typed is where the
// next step starts.
TEST(UiUpDown, StepsTheBuddysNumberWithinTheRange) {
  SpinPanel p("127");
  p.screen.Click(55, 12);
  p.screen.Click(55, 12);
  EXPECT_EQ(p.buddy.GetWindowText(), "128");
  p.screen.Click(55, 28);
  EXPECT_EQ(p.buddy.GetWindowText(), "127");
  EXPECT_EQ(p.spin.GetPos(), 127);
  // The second click finds the value already at the upper limit: the text stays at 128, but the
  // parent is told again, hence two messages.
  EXPECT_EQ(p.Count("control vscroll 4 128"), 2u);
  EXPECT_EQ(p.Count("control vscroll 4 127"), 1u);
  p.buddy.SetWindowText("not a number");
  p.buddy.SetFocus();
  p.screen.Key(VK_UP);  // on the buddy: the arrow keys step the up-down
  // Worked through: the text reads as 0, the range 1..128 lifts that to 1, and the step up gives
  // 2.
  EXPECT_EQ(p.buddy.GetWindowText(), "2") << "text that is no number reads as 0, held to the range, then up";
  p.spin.EnableWindow(false);
  p.screen.Click(55, 12);
  EXPECT_EQ(p.buddy.GetWindowText(), "2");
}

// The first step comes with the press itself, the first repeat 400 ms later and the next ones
// every 50 ms. The clock is moved by hand, so the test can stand 1 ms before a repeat and exactly
// on it.
TEST(UiUpDown, AHeldArrowStepsAgainWhileThePointerStaysOnIt) {
  SpinPanel p("5");
  p.screen.Move(55, 12);
  p.screen.Press();
  EXPECT_EQ(p.buddy.GetWindowText(), "6");
  // The up arrow is y 10..20: again at 400 and 450 ms; on the down arrow or off the control nothing.
  const std::pair<HeldStep, const char*> steps[] = {
      {{399, {55, 12}}, "6"}, {{1, {55, 12}}, "7"}, {{49, {55, 12}}, "7"}, {{1, {55, 12}}, "8"},
      {{50, {55, 25}}, "8"},  {{50, {70, 12}}, "8"}, {{50, {55, 12}}, "9"},
  };
  for (const auto& [step, text] : steps) {
    // The pointer moves before the clock does, so it is already in place when the repeat falls
    // due. The times add up to 399, 400, 449, 450, 500, 550 and 600 ms; the repeats due at 500 and
    // 550 are skipped, yet the one at 600 still comes.
    p.screen.Move(step.pointer.x, step.pointer.y);
    p.screen.Step(step.ms);
    p.screen.Pump();
    EXPECT_EQ(p.buddy.GetWindowText(), text) << "at " << p.screen.Now();
  }
  p.screen.Release();
  // Long enough for several repeats, had the release not stopped them.
  p.screen.Step(500);
  p.screen.Pump();
  // One message for each real step, none for the skipped repeats, and a single end message with
  // the final value on release.
  EXPECT_EQ(p.Scrolls(), (Log{Scroll(SB_THUMBPOSITION, 6), Scroll(SB_THUMBPOSITION, 7), Scroll(SB_THUMBPOSITION, 8),
                               Scroll(SB_THUMBPOSITION, 9), Scroll(SB_ENDSCROLL, 9)}));

  // Disabled while held: the press ends there, without a release.
  p.parent.log.clear();
  p.screen.Move(55, 25);
  p.screen.Press();
  p.spin.EnableWindow(false);
  p.screen.Step(1000);
  p.screen.Pump();
  p.screen.Release();
  // The press on the down arrow took 9 to 8. Disabling the control then stops the repeats and
  // sends no SB_ENDSCROLL.
  EXPECT_EQ(p.Scrolls(), (Log{Scroll(SB_THUMBPOSITION, 8)}));
}

// Each of the pair refers to the other, so the one destroyed first must clear that link. Both are
// held by unique_ptr so that either can be ended in mid-test.
TEST(UiUpDown, ABuddyEditAndItsUpDownForgetEachOtherWhenEitherGoes) {
  Panel p;
  auto spin = std::make_unique<UpDown>();
  auto buddy = std::make_unique<Edit>();
  buddy->Create(WS_VISIBLE, {10, 10, 50, 30}, p.parent, 5);
  spin->Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_ARROWKEYS, {50, 10, 62, 30}, p.parent, 1023);
  spin->SetBuddy(buddy.get());
  buddy.reset();
  EXPECT_EQ(spin->GetBuddy(), nullptr);
  // The click must step without a buddy; a link left behind would lead to the destroyed edit here.
  p.screen.Click(55, 12);
  buddy = std::make_unique<Edit>();
  buddy->Create(WS_VISIBLE, {10, 10, 50, 30}, p.parent, 5);
  spin->SetBuddy(buddy.get());
  spin.reset();
  buddy->SetFocus();
  // UDS_ARROWKEYS passed the buddy's arrow keys on to the up-down. With that gone, the key must
  // leave the empty text alone.
  p.screen.Key(VK_UP);
  EXPECT_EQ(buddy->GetWindowText(), "");
}

// On this vertical bar the smallest value is at the top, so Down adds one and a drag upwards leads
// to 0.
TEST(UiTrackBar, KeysPagesAndTheDraggedThumbMoveItAndTellTheParent) {
  Panel p;
  TrackBar track;
  track.Create(WS_VISIBLE | TBS_VERT | TBS_AUTOTICKS, {10, 10, 40, 120}, p.parent, 33);
  track.SetTicFreq(10);
  track.SetRange(0, 100);
  track.SetPos(75);
  track.SetFocus();
  p.parent.log.clear();
  p.screen.Key(VK_DOWN);
  EXPECT_EQ(track.GetPos(), 76);
  // In the log 1 is SB_LINEDOWN and 8 is SB_ENDSCROLL: a key press sends the move and then its
  // end.
  EXPECT_EQ(p.parent.log, (Log{"control vscroll 1 76", "control vscroll 8 76"}));
  p.parent.log.clear();
  p.screen.Click(20, 12);  // above the thumb
  // A press on the track moves a page, here 20 of the range of 100: 76 becomes 56.
  EXPECT_EQ(track.GetPos(), 56);
  p.parent.log.clear();
  // Read after the paging, because the thumb has moved. The rectangle is in the bar's client
  // coordinates, so the bar's own place, 10 and 10, is added for the pointer.
  const Rect thumb = track.ThumbRect();
  p.screen.Move(10 + thumb.left + 5, 10 + thumb.top + 5);
  p.screen.Press();
  // Far above the bar: the drag goes on outside the control, and the value is held at the start of
  // the range.
  p.screen.Move(10 + thumb.left + 5, -50);
  p.screen.Release();
  EXPECT_EQ(track.GetPos(), 0);
  // SB_THUMBTRACK (5) for the one move, then SB_THUMBPOSITION (4) and SB_ENDSCROLL (8) on release.
  EXPECT_EQ(p.parent.log, (Log{"control vscroll 5 0", "control vscroll 4 0", "control vscroll 8 0"}));
}

// Paging stops when the thumb lies under the pointer. From 100 with the pointer at y 50, the value
// 40 puts the thumb's centre near 8 + 40 * 94 / 100 = 46, so it spans about 41 to 51 and covers
// the pointer; at 60 the centre is near 64 and another page is still due.
TEST(UiTrackBar, AHeldPressOnTheTrackPagesUntilTheThumbReachesThePointer) {
  struct Case {
    int from;
    int y;  // of the pointer, client
    int code;
    std::vector<int> positions;
  };
  // Travel y 8..102 for 0..100, the thumb 10 high about its centre.
  for (const Case& c : {Case{100, 50, SB_PAGEUP, {80, 60, 40}}, Case{0, 60, SB_PAGEDOWN, {20, 40, 60}}}) {
    Panel p;
    TrackBar track;
    track.Create(WS_VISIBLE | TBS_VERT | TBS_AUTOTICKS, {10, 10, 40, 120}, p.parent, 33);
    track.SetRange(0, 100);
    track.SetPos(c.from);
    p.parent.log.clear();
    // The bar lies at y 10 in the parent, so the client y of the case is moved down by that.
    const Point on{20, 10 + c.y};
    p.screen.Move(on.x, on.y);
    p.screen.Press();
    // Again at 400 ms; off the control (x 60) nothing; back on it the next; then the thumb is there.
    const std::pair<HeldStep, std::size_t> steps[] = {{{399, on}, 0}, {{1, on}, 1},  {{50, {60, on.y}}, 1},
                                                      {{50, on}, 2},  {{50, on}, 2}, {{50, on}, 2}};
    for (const auto& [step, reached] : steps) {
      p.screen.Move(step.pointer.x, step.pointer.y);
      p.screen.Step(step.ms);
      p.screen.Pump();
      // The second value of a step is an index into the case's positions, so the same steps serve
      // both directions.
      EXPECT_EQ(track.GetPos(), c.positions[reached]) << c.from << " at " << p.screen.Now();
    }
    p.screen.Release();
    Log expected;
    // One message for each page and no further ones while the thumb rests under the pointer,
    // although the button is still held.
    for (const int pos : c.positions) expected.push_back(Scroll(c.code, pos));
    expected.push_back(Scroll(SB_ENDSCROLL, c.positions.back()));
    EXPECT_EQ(p.parent.log, expected) << c.from;
    EXPECT_EQ(track.GetPos(), c.positions.back());

    // Disabled while held on the other side: the press ends there, without a release.
    p.parent.log.clear();
    // The thumb now stands at 40 or 60. Client y 100 is below the first and client y 10 above the
    // second, so this press pages back the way the bar came.
    p.screen.Move(on.x, c.code == SB_PAGEUP ? 110 : 20);
    p.screen.Press();
    track.EnableWindow(false);
    p.screen.Step(1000);
    p.screen.Pump();
    p.screen.Release();
    // Only the page made by the press itself; neither a repeat nor an end message follows.
    EXPECT_EQ(p.parent.log.size(), 1u) << c.from;
  }
}

// The control is destroyed from inside the message it is sending, so once the parent returns it
// must neither go on with the repeat nor start another.
TEST(UiControls, AHeldControlClosedByItsParentAtARepeatStopsThere) {
  // The parent closes the control at its second scroll message, the first repeat.
  struct Closer : RecordingWindow {
    Window* control = nullptr;
    int scrolls = 0;
    void OnVScroll(int code, int position, Window* bar) override {
      RecordingWindow::OnVScroll(code, position, bar);
      // The first message comes from the press, the second from the repeat at 400 ms.
      if (++scrolls == 2) control->DestroyWindow();
    }
  };
  struct Case {
    Window* control;
    // A function rather than a finished window, since each case has its own closer to be the
    // parent. The control objects stand outside the loop and outlive their windows, so they can
    // still be asked about afterwards.
    std::function<void(Window&)> create;
    Point press;
  };
  UpDown spin;
  TrackBar track;
  const Case cases[] = {
      {&spin, [&](Window& parent) { spin.Create(WS_VISIBLE, {10, 10, 22, 30}, parent, 1023); }, {15, 12}},
      {&track, [&](Window& parent) { track.Create(WS_VISIBLE | TBS_VERT, {10, 10, 40, 120}, parent, 33); }, {15, 100}},
  };
  for (const auto& [control, create, press] : cases) {
    Panel p;
    Closer closer;
    closer.Create({}, WS_VISIBLE, {0, 0, 240, 200}, p.parent, 2);
    closer.control = control;
    create(closer);
    p.screen.Move(press.x, press.y);  // the up arrow; the track below the thumb
    p.screen.Press();
    // 1600 ms in all. The first step brings the repeat that closes the control; the other three
    // and the release would show any message sent after that.
    for (int step = 0; step < 4; ++step) {
      p.screen.Step(400);
      p.screen.Pump();
    }
    p.screen.Release();
    EXPECT_FALSE(IsWindow(control));
    EXPECT_EQ(closer.scrolls, 2);
  }
}

// The ordinary button reports clicks, while the owner-drawn one asks its parent to paint it; both
// outcomes go into one log, so their order can be checked too.
TEST(UiButton, ClicksOnlyWhenReleasedOnItAndOwnerDrawnAsksItsParent) {
  struct Drawer : RecordingWindow {
    void OnDrawItem(int id, DrawItemInfo& item) override {
      // Writes the state flags into the entry, so the text shows in which state the button asked
      // to be drawn.
      log.push_back("draw " + std::to_string(id) + (item.pressed ? " pressed" : "") + (item.focused ? " focused" : "") +
                    (item.disabled ? " disabled" : ""));
    }
  };
  HeadlessScreen screen(200, 100);
  Drawer parent;
  parent.Create({}, WS_VISIBLE, {0, 0, 200, 100}, screen.Root(), 1);
  Button push;
  Button drawn;
  push.Create("OK", WS_VISIBLE | WS_TABSTOP, {10, 10, 80, 33}, parent, 1);
  drawn.Create("", WS_VISIBLE | BS_OWNERDRAW, {100, 10, 120, 30}, parent, 2);
  const std::string clicked = "command 1 " + std::to_string(BN_CLICKED);
  screen.Click(20, 20);
  EXPECT_EQ(parent.log, (Log{clicked}));
  parent.log.clear();
  screen.Move(20, 20);
  screen.Press();
  screen.Move(150, 80);
  screen.Release();
  EXPECT_TRUE(parent.log.empty()) << "released off the button";
  // The earlier click gave the button the focus, and releasing off it did not take that away, so
  // Space presses it.
  screen.Key(VK_SPACE);
  EXPECT_EQ(parent.log, (Log{clicked}));
  push.EnableWindow(false);
  parent.log.clear();
  screen.Click(20, 20);
  EXPECT_TRUE(parent.log.empty());

  // Lets the painting that is still due happen now, so that its entries are cleared with the rest
  // and only the draws caused below are compared.
  screen.Pump();
  parent.log.clear();
  screen.Move(105, 15);
  screen.Press();
  screen.Pump();
  drawn.EnableWindow(false);
  screen.Pump();
  // Disabling the held button ends the press, so the second draw has lost "pressed", but the focus
  // stays. No click is reported.
  EXPECT_EQ(parent.log, (Log{"draw 2 pressed focused", "draw 2 focused disabled"}));
}

// The last argument limits the number of lines: text beyond it is dropped without any mark, and a
// limit of 0 gives no lines at all.
TEST(UiWrapText, BreaksAtBothLineEndsAndStopsAtTheLimit) {
  platform::gfx::Font& font = *DefaultGuiFont();
  using Lines = std::vector<std::string>;
  EXPECT_EQ(WrapText(font, "one\r\ntwo\nthree", 1000), (Lines{"one", "two", "three"}));
  EXPECT_EQ(WrapText(font, "one\r\ntwo\nthree", 1000, 2), (Lines{"one", "two"}));
  // The width is exactly that of "one two": a line that just fits is not broken earlier, and the
  // blank at the break belongs to neither line.
  EXPECT_EQ(WrapText(font, "one two three", font.TextExtent("one two").cx, 1), (Lines{"one two"}));
  EXPECT_TRUE(WrapText(font, "one", 1000, 0).empty());
  // A word far wider than the line is broken only as far as the limit.
  const Lines broken = WrapText(font, std::string(1000000, 'w'), 60, 3);
  ASSERT_EQ(broken.size(), 3u);
  for (const std::string& line : broken) EXPECT_LE(font.TextExtent(line).cx, 60);
}

// Compares one picture of the controls side by side with the stored one, so a change in how any of
// them is drawn shows up here.
TEST(UiControls, DrawAsTheGoldenAndHoldTheirFontsWhenTheCallerDropsThem) {
  Panel p;
  Edit edit;
  Edit about;
  ComboBox combo;
  TrackBar track;
  UpDown spin;
  Button button;
  edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, {10, 10, 80, 28}, p.parent, 5);
  edit.SetWindowText("440.0");
  about.Create(WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_CENTER | ES_READONLY, {100, 10, 230, 80}, p.parent, 1055);
  about.SetWindowText("A centred text that wraps over several lines\nand a second paragraph");
  combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST, {10, 40, 80, 140}, p.parent, 33);
  combo.AddString("Sine");
  combo.SetCurSel(0);
  spin.Create(WS_VISIBLE | UDS_SETBUDDYINT, {80, 10, 92, 28}, p.parent, 1023);
  track.Create(WS_VISIBLE | TBS_VERT | TBS_AUTOTICKS, {10, 90, 40, 190}, p.parent, 34);
  track.SetTicFreq(10);
  track.SetPos(25);
  button.Create("Copy ->", WS_VISIBLE, {100, 100, 170, 123}, p.parent, 1036);
  auto font = platform::gfx::Font::CreateFontIndirect({-13, 700, false, false, 0, "Arial"});
  button.SetFont(font);
  // Gives up the caller's reference before the first pump paints anything; the button must hold
  // the font itself, or both the drawing and the check of the weight below would use a dead one.
  font.reset();
  p.screen.Pump();
  EXPECT_TRUE(gfx_test::MatchesGolden(p.screen.Snapshot(), "ui_controls"));
  EXPECT_EQ(button.GetFont()->GetLogFont().weight, 700);
}

}  // namespace
