// Modal dialogs: their frame and place, the focus and the keys inside them, how they end, and
// the input of the windows behind them.

#include "platform/ui/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/ui/edit.h"
#include "platform/ui/headless.h"
#include "recording_window.h"

namespace {

using namespace platform::ui;
using namespace ui_test;

// The edit and the disabled button need ids of their own, since IDOK and IDCANCEL go to the two
// buttons that end the dialog.
constexpr int kEditId = 10;
constexpr int kOtherId = 11;

// A caption, an edit, a disabled button, OK (the default) and Cancel, in that order.
class TestDialog : public Dialog {
 public:
  // The base Create runs first because every control takes this window as its parent. The controls
  // are created in the order Tab follows, so reordering these calls changes what the focus tests
  // see. The label has no WS_TABSTOP and the disabled button has WS_DISABLED, which leaves three
  // stops: edit, OK, Cancel.
  bool Create(Screen& screen, platform::gfx::Size client = {200, 100}) {
    if (!Dialog::Create(screen, "Test", client)) return false;
    label.Create("label", WS_VISIBLE, {5, 5, 60, 20}, *this);
    edit.Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER, {5, 25, 150, 45}, *this, kEditId);
    disabled.Create("Off", WS_VISIBLE | WS_TABSTOP | WS_DISABLED, {5, 60, 45, 80}, *this, kOtherId);
    ok.Create("OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, {50, 60, 95, 80}, *this, IDOK);
    cancel.Create("Cancel", WS_VISIBLE | WS_TABSTOP, {100, 60, 145, 80}, *this, IDCANCEL);
    return true;
  }
  StaticText label;
  Edit edit;
  Button disabled;
  Button ok;
  Button cancel;
};

class DialogTest : public ::testing::Test {
 public:
  // Creates and shows the dialog, then pumps once. A failed ASSERT here returns from Open alone,
  // not from the test that called it. The handler runs while the TestDialog object still exists,
  // so IsWindow tells whether its window was already destroyed at that moment.
  void Open() {
    ASSERT_TRUE(dialog->Create(screen.Get()));
    dialog->Show([this](int code) {
      ends.push_back(code);
      windowGoneAtEnd = !IsWindow(dialog.get());
    });
    screen.Pump();
  }

  // Members are destroyed in reverse order, so the screen, declared first, outlives the window
  // behind and the dialog that stand on it.
  HeadlessScreen screen{400, 300};
  RecordingWindow behind;
  std::unique_ptr<TestDialog> dialog = std::make_unique<TestDialog>();
  std::vector<int> ends;
  bool windowGoneAtEnd = false;
};

TEST_F(DialogTest, ItsClientHasTheGivenSizeInAFrameWithACaptionCentredAndKeptInside) {
  ASSERT_TRUE(dialog->Create(screen.Get()));
  Rect client;
  dialog->GetClientRect(&client);
  EXPECT_EQ(client, (Rect{0, 0, 200, 100}));
  const int bar = DefaultGuiFont()->Height() + 6;
  EXPECT_EQ(dialog->CaptionHeight(), bar);
  // The frame adds one pixel on each side: 200 + 2 = 202 wide, so left is (400 - 202) / 2 = 99 and
  // right is 301. The height is 100 + 2 + bar; with a bar of 20 that makes 122, from 89 to 211.
  const Rect expected{99, (300 - 102 - bar) / 2, 301, (300 - 102 - bar) / 2 + 102 + bar};
  EXPECT_EQ(dialog->GetRectInParent(), expected);
  EXPECT_EQ(dialog->GetParent(), &screen.Root());
  EXPECT_FALSE(dialog->IsWindowVisible()) << "hidden until shown";
  EXPECT_FALSE(dialog->CloseBoxRect().IsEmpty());

  // 900 + 2 pixels cannot be centred on a screen 400 wide, so the window starts at 0 and takes the
  // full width.
  TestDialog large;
  ASSERT_TRUE(large.Create(screen.Get(), {900, 100}));
  EXPECT_EQ(large.GetRectInParent().left, 0);
  EXPECT_EQ(large.GetRectInParent().Width(), 400) << "cut to the screen";

  // An empty title means no caption, and with it no close box: the height is 40 + 2 = 42.
  Dialog bare;
  ASSERT_TRUE(bare.Create(screen.Get(), "", {50, 40}));
  bare.GetClientRect(&client);
  EXPECT_EQ(client, (Rect{0, 0, 50, 40}));
  EXPECT_EQ(bare.GetRectInParent().Height(), 42) << "no caption: the frame only";
  EXPECT_TRUE(bare.CloseBoxRect().IsEmpty());
}

TEST_F(DialogTest, TheFocusStartsOnTheFirstTabStopAndTabMovesItAround) {
  Open();
  Screen& s = screen.Get();
  EXPECT_EQ(s.Focus(), &dialog->edit);
  // Shift has to go up again after Tab, or the keys that follow would still count as shifted.
  const auto shiftTab = [&] {
    screen.KeyDown(VK_SHIFT);
    screen.Key(VK_TAB);
    screen.KeyUp(VK_SHIFT);
  };
  screen.Key(VK_TAB);
  EXPECT_EQ(s.Focus(), &dialog->ok) << "the disabled button is no stop";
  screen.Key(VK_TAB);
  EXPECT_EQ(s.Focus(), &dialog->cancel);
  screen.Key(VK_TAB);
  EXPECT_EQ(s.Focus(), &dialog->edit) << "round again";
  shiftTab();
  EXPECT_EQ(s.Focus(), &dialog->cancel);
  shiftTab();
  EXPECT_EQ(s.Focus(), &dialog->ok);
  // Edit had the focus for several of these Tabs, so a Tab passed on to it would show up as text.
  EXPECT_EQ(dialog->edit.GetWindowText(), "") << "the dialog's keys reach no control";
}

TEST_F(DialogTest, ButtonsReturnEscapeAndTheCloseBoxEndItAtTheNextPump) {
  // The action takes the fixture and not a dialog, because each round of the loop makes a new one
  // and the action must find the current one.
  struct Case {
    const char* what;
    std::function<void(DialogTest&)> act;
    int code;
  };
  const Case cases[] = {
      {"Return in the edit: the default button", [](DialogTest& t) { t.screen.Key(VK_RETURN); }, IDOK},
      {"Return on a focused button: that one",
       [](DialogTest& t) {
         // OK keeps its default style here, yet the focused Cancel wins over it.
         t.dialog->cancel.SetFocus();
         t.screen.Key(VK_RETURN);
       },
       IDCANCEL},
      {"Escape", [](DialogTest& t) { t.screen.Key(VK_ESCAPE); }, IDCANCEL},
      {"a click on OK", [](DialogTest& t) { t.screen.Click(t.dialog->ok); }, IDOK},
      {"a click on the close box",
       [](DialogTest& t) {
         Rect frame;
         t.dialog->GetWindowRect(&frame);
         const Rect box = t.dialog->CloseBoxRect();
         // CloseBoxRect counts from the corner of the whole window, frame included, and
         // GetWindowRect gives screen points. Click wants points of the headless screen, hence the
         // origin is taken off again. The 2 lands inside the box and not on its edge.
         t.screen.Click(frame.left + box.left + 2 - kHeadlessOrigin.x, frame.top + box.top + 2 - kHeadlessOrigin.y);
       },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round needs a fresh dialog, since the one before has ended and its window is gone.
    dialog = std::make_unique<TestDialog>();
    ends.clear();
    Open();
    c.act(*this);
    // The input only marks the dialog as ending; the handler waits for the pump. A handler may
    // therefore delete the dialog's surroundings without pulling them from under the input call.
    EXPECT_TRUE(ends.empty()) << "nothing runs inside the input call";
    EXPECT_TRUE(dialog->Ending());
    // A second end with another code, before the pump, must neither replace the first code nor add
    // a second call.
    dialog->EndDialog(IDYES);
    screen.Pump();
    EXPECT_EQ(ends, std::vector<int>{c.code}) << "once, with the first code";
    EXPECT_TRUE(windowGoneAtEnd) << "the window goes before the call";
    EXPECT_EQ(screen.Get().TopModal(), nullptr);
    // One more pump shows that the end was used up and is not delivered again.
    screen.Pump();
    EXPECT_EQ(ends.size(), 1u);
  }
}

TEST_F(DialogTest, InputForTheWindowsBehindIsDroppedAndTheFocusStaysInside) {
  // The window covers the whole screen, so a point beside the dialog would hit it if the dialog
  // did not block input. It takes the focus before the dialog opens, so that there is a focus to
  // give back.
  ASSERT_TRUE(behind.Create({}, WS_VISIBLE, {0, 0, 400, 300}, screen.Root(), 1));
  behind.SetFocus();
  Open();
  // Drops what the focus changes logged, so that whatever is logged from here on comes from input
  // that got through.
  behind.log.clear();
  Screen& s = screen.Get();
  // The dialog spans 99 to 301 across, so both this point and 390,290 lie outside it. The wheel
  // then acts at the last point of the mouse.
  screen.Click(5, 5);
  screen.Move(390, 290);
  screen.Wheel(1);
  screen.Key('A');
  // The message calls front(), which needs a log that is not empty. That holds, since the message
  // is evaluated only when the check fails.
  EXPECT_TRUE(behind.log.empty()) << behind.log.front();
  // Without Shift the key 'A' gives a small letter.
  EXPECT_EQ(dialog->edit.GetWindowText(), "a") << "keys go to the dialog's focus";
  behind.SetFocus();
  behind.SetCapture();
  EXPECT_EQ(s.Focus(), &dialog->edit) << "the focus cannot leave";
  EXPECT_EQ(s.Capture(), nullptr);

  // Children are kept from bottom to top, so back() is the topmost one. Neither creating a window
  // nor raising one may put it over the open dialog.
  RecordingWindow later;
  ASSERT_TRUE(later.Create({}, WS_VISIBLE, {0, 0, 400, 300}, screen.Root(), 2));
  EXPECT_EQ(screen.Root().Children().back(), dialog.get()) << "a window made later stays below";
  behind.BringWindowToTop();
  EXPECT_EQ(screen.Root().Children().back(), dialog.get());
  // This window covers the screen too; with it gone, the last click can only land on the window
  // behind.
  later.DestroyWindow();

  // Until the pump the dialog is still modal, so the click right after Escape is dropped as
  // before.
  screen.Key(VK_ESCAPE);
  screen.Click(5, 5);
  EXPECT_TRUE(behind.log.empty()) << "nothing while it ends";
  screen.Pump();
  EXPECT_EQ(s.Focus(), &behind) << "the focus goes back";
  screen.Click(5, 5);
  // The log also holds the returned focus and the mouse move, so the press is searched for. The
  // window has no border and starts at 0,0, which makes its client points equal to those of the
  // screen.
  EXPECT_NE(std::find(behind.log.begin(), behind.log.end(), "down 1 5,5"), behind.log.end());
}

TEST_F(DialogTest, ADialogDeletedBeforeItsEndNeverCalls) {
  ASSERT_TRUE(behind.Create({}, WS_VISIBLE, {0, 0, 400, 300}, screen.Root(), 1));
  Open();
  // The end is already waiting when the dialog is deleted. The pump must find the dialog gone and
  // drop the call, as the handler belongs to it.
  dialog->EndDialog(IDOK);
  dialog.reset();
  screen.Pump();
  EXPECT_TRUE(ends.empty());

  dialog = std::make_unique<TestDialog>();
  Open();
  dialog.reset();  // open, never ended
  // Checked before the pump: deletion itself takes the dialog off the modal windows, or the screen
  // would stay blocked by a window that is gone.
  EXPECT_EQ(screen.Get().TopModal(), nullptr);
  screen.Pump();
  behind.log.clear();
  screen.Click(5, 5);
  EXPECT_FALSE(behind.log.empty()) << "the windows behind take input again";
  EXPECT_TRUE(ends.empty());
}

TEST_F(DialogTest, AQuestionAboveADialogGivesTheFocusBackToIt) {
  Open();
  // Moves the focus off its starting place, the edit. Otherwise a restored focus could not be told
  // from one set anew on the first tab stop.
  dialog->ok.SetFocus();
  QuestionDialog question;
  ASSERT_TRUE(question.Create(screen.Get(), "Save As", "a.fxb already exists.\nDo you want to replace it?"));
  std::vector<int> answers;
  question.Show([&](int answer) { answers.push_back(answer); });
  EXPECT_EQ(screen.Get().TopModal(), &question);
  // The key reaches the topmost modal window alone: the question ends with IDCANCEL and the dialog
  // below is not marked as ending.
  screen.Key(VK_ESCAPE);
  screen.Pump();
  EXPECT_EQ(answers, std::vector<int>{IDCANCEL});
  EXPECT_TRUE(ends.empty()) << "the dialog below stays";
  EXPECT_EQ(screen.Get().Focus(), &dialog->ok);
}

TEST_F(DialogTest, TheQuestionAnswersYesNoOrCancel) {
  const std::pair<unsigned, int> keys[] = {{VK_RETURN, IDYES}, {VK_ESCAPE, IDCANCEL}};
  for (const auto& [key, answer] : keys) {
    QuestionDialog question;
    ASSERT_TRUE(question.Create(screen.Get(), "Save As", "replace?"));
    std::vector<int> answers;
    question.Show([&](int a) { answers.push_back(a); });
    // No pump lies between Show and the key, so the question has to take the keys from Show on.
    screen.Key(key);
    screen.Pump();
    EXPECT_EQ(answers, std::vector<int>{answer}) << key;
  }
  QuestionDialog question;
  ASSERT_TRUE(question.Create(screen.Get(), "Save As", "replace?"));
  std::vector<int> answers;
  question.Show([&](int a) { answers.push_back(a); });
  // The focus starts on Yes, so one Tab reaches No, and Space presses the focused button.
  screen.Key(VK_TAB);
  screen.Key(VK_SPACE);
  screen.Pump();
  EXPECT_EQ(answers, std::vector<int>{IDNO}) << "the second button";
}

}  // namespace
