// Message boxes over the editor, and the message sink's presenter that queues messages for the
// most recently registered screen.

#include <gtest/gtest.h>

#include <thread>

#include "platform/os/messages.h"
#include "platform/ui/message_box.h"
#include "recording_window.h"
#include "support/golden.h"

namespace {

using namespace platform::ui;
using namespace ui_test;
using Log = std::vector<std::string>;

// Members are destroyed in reverse order, so the window goes before the screen it lives in. The
// destructor body runs before either of them, so the screen is still whole when it is
// unregistered.
struct Editor {
  HeadlessScreen screen{300, 200, Solid(platform::gfx::Rgb(255, 255, 255))};
  RecordingWindow w;
  Editor() {
    w.Create(Solid(platform::gfx::Rgb(200, 220, 255)), WS_VISIBLE, {0, 0, 300, 200}, screen.Root(), 1);
    // Registering comes before the first pump, so a message left over from an earlier editor is
    // already showing when the constructor returns. The last check of the second test relies on
    // this.
    RegisterMessageScreen(screen.Get());
    screen.Pump();
  }
  ~Editor() { UnregisterMessageScreen(screen.Get()); }
};

TEST(UiMessageBox, TheSinkShowsItsMessagesInTheOpenEditorAndStderrOtherwise) {
  platform::os::ClearCapturedMessages();
  std::string written;
  {
    Editor editor;
    testing::internal::CaptureStderr();
    platform::os::ShowMessage("Hello", platform::os::MessageIcon::information);
    EXPECT_TRUE(editor.screen.MessageBoxes().empty()) << "shown at the next pump, not inside the call";
    editor.screen.Pump();
    ASSERT_EQ(editor.screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(editor.screen.MessageBoxes()[0]->Type(), MB_ICONINFORMATION);
    EXPECT_TRUE(gfx_test::MatchesGolden(editor.screen.Snapshot(), "ui_message_box"));

    // The box takes all input: a click elsewhere, keys and the wheel reach no window.
    editor.screen.Click(10, 10);
    editor.screen.Wheel(1);
    // The focus change may write to the log itself, so the log is cleared after it. What is then
    // left can only come from the key.
    editor.w.SetFocus();
    editor.w.log.clear();
    editor.screen.Key('A');
    EXPECT_TRUE(editor.w.log.empty());
    editor.screen.Key(VK_RETURN);
    EXPECT_TRUE(editor.screen.MessageBoxes().empty());
    editor.screen.Pump();
    // 0xC8DCFF is the window's own colour, (200, 220, 255) in hex, at the centre of the 300 by 200
    // screen where the box was.
    EXPECT_EQ(editor.screen.Snapshot().Pixel(150, 100), 0xC8DCFFu) << "the window shows again";

    // The join ends the worker's call before the pump, so the box has to be there at that one
    // pump.
    std::thread([] { platform::os::ShowMessage("From a worker"); }).join();
    editor.screen.Pump();
    ASSERT_EQ(editor.screen.MessageBoxes().size(), 1u);
    EXPECT_EQ(editor.screen.MessageBoxes()[0]->Text(), "From a worker");
    // Its OK button closes it with a click; so would Space or Escape.
    const Rect ok = editor.screen.MessageBoxes()[0]->OkButton();
    editor.screen.Click(ok.left + 3, ok.top + 3);
    EXPECT_TRUE(editor.screen.MessageBoxes().empty());
    // The capture ends while the editor is still registered, so it covers only messages sent with
    // an editor open.
    written = testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(written, "");
  testing::internal::CaptureStderr();
  platform::os::ShowMessage("After close");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Orvanta: After close\n");
}

TEST(UiMessageBox, TheMostRecentEditorShowsAndWhatIsLeftAtCloseGoesToStderrAndTheNextEditor) {
  platform::os::ClearCapturedMessages();
  Editor first;
  {
    Editor second;
    platform::os::ShowMessage("To the second");
    // The older screen pumps first, so it would take the message if the queue were open to
    // whichever screen pumps next.
    first.screen.Pump();
    second.screen.Pump();
    EXPECT_TRUE(first.screen.MessageBoxes().empty());
    EXPECT_EQ(second.screen.MessageBoxes().size(), 1u);
  }
  // The second editor was unregistered by its destructor, so this message waits for the first one,
  // which does not pump again before it is unregistered.
  platform::os::ShowMessage("Never pumped");
  testing::internal::CaptureStderr();
  // The destructor of first unregisters the same screen again at the end of the test, so a
  // repeated call has to be harmless.
  UnregisterMessageScreen(first.screen.Get());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Orvanta: Never pumped\n");
  const Editor next;
  ASSERT_EQ(next.screen.MessageBoxes().size(), 1u) << "at its first pump";
  EXPECT_EQ(next.screen.MessageBoxes()[0]->Text(), "Never pumped");
}

TEST(UiMessageBox, KeysCloseItAndLongTextsStayInsideTheScreen) {
  for (const unsigned key : {VK_RETURN, VK_SPACE, VK_ESCAPE}) {
    HeadlessScreen screen(120, 80);
    // The 5000 letters have no space between them, so breaking at words alone could not keep the
    // box within 120 by 80. No screen is registered here: the box is opened directly on the root.
    MessageBox(&screen.Root(), std::string(5000, 'x') + " end", "Caption", MB_ICONEXCLAMATION);
    screen.Pump();
    ASSERT_EQ(screen.MessageBoxes().size(), 1u);
    const Rect area = screen.MessageBoxes()[0]->Area();
    EXPECT_TRUE(area.left >= 0 && area.top >= 0 && area.right <= 120 && area.bottom <= 80);
    screen.Key(key);
    EXPECT_TRUE(screen.MessageBoxes().empty()) << key;
  }
}

}  // namespace
