// The editor's keys on a real X server (run under Xvfb): the effect made in the program opens its
// editor on the X11 backend in a host's window and XTest types on it. A note played while the
// host's window has the focus ends when its key is let go elsewhere, heard at the output; every
// character typed reaches a "File Name" field.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "document/container.h"
#include "document/plug.h"
#include "modules/ui/ctl_keyboard.h"
#include "modules/ui/ctl_text.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"
#include "platform/ui/message_box.h"
#include "plugin/ov_vst_editor.h"
#include "support/x11_host.h"
#include "widgets/param_controls.h"

namespace effect_test {
namespace {

constexpr int kWidth = 330;
constexpr int kHeight = 130;
using Notes = std::vector<std::pair<int, int>>;

// The keyboard's notes leave the patch and drive a voice whose gate is the output.
std::vector<std::uint8_t> KeyboardProject() {
  Project project("Keys");
  CUG& keyboard = project.Add("KeyBoard");
  keyboard.SetViewRect(view_kind::kPanel, {10, 10, 313, 53});
  project.ConnectToOutside(keyboard.GetPlug("MIDI Out"));
  CUG& voice = project.Add("Midi to CV");
  project.Connect(keyboard.GetPlug("MIDI Out"), voice.GetPlug("MIDI In"));
  project.ConnectToOutside(voice.GetPlug("Gate"));
  project.Document().SetEditorSize(kWidth, kHeight);
  return project.Bytes();
}

// A text entry names the file of a "Wave Player".
std::vector<std::uint8_t> FileNameProject() {
  Project project("Files");
  CUG& text = project.Add("Text Entry");
  text.SetViewRect(view_kind::kPanel, {10, 10, 313, 60});
  CUG& player = project.Add("Wave Player");
  project.Connect(text.GetPlug("Text Out"), player.GetPlug("File Name"));
  project.ConnectToOutside(player.GetPlug("Left Out"));
  project.Document().SetEditorSize(kWidth, kHeight);
  return project.Bytes();
}

// Idles until the server has answered, a few times over.
void Settle(DemoEffect& demo, int rounds = 5) {
  for (int i = 0; i < rounds; ++i) {
    demo.Dispatch(effEditIdle);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Click(ui_test::XHost& host, DemoEffect& demo, Point at) {
  host.Move(at.x, at.y);
  host.Button(1, true);
  host.Button(1, false);
  Settle(demo);
}

// The lowest and highest sample of the output over the next blocks.
std::pair<float, float> OutputRange(DemoEffect& demo, int blocks) {
  std::pair<float, float> range{1e9f, -1e9f};
  for (int i = 0; i < blocks; ++i) {
    demo.Run(1);
    const auto [low, high] = std::ranges::minmax(demo.Output(0));
    range = {std::min(range.first, low), std::max(range.second, high)};
  }
  return range;
}

class EditorKeysX11Test : public ::testing::Test {
 protected:
  // The effect of the project, its editor open in the host's window.
  bool Open(const std::vector<std::uint8_t>& project) {
    if (!host.Connected()) return false;
    WriteBesideProgram(project);
    demo = std::make_unique<DemoEffect>(64, false);
    if (!demo->Made() || !demo->OpenEditor(host.Parent())) return false;
    Settle(*demo);
    return true;
  }
  ui_test::XHost host{0, kWidth, kHeight};
  std::unique_ptr<DemoEffect> demo;
};

// The host's window takes the focus back (a click on its frame, Alt-Tab); the server still gives
// the editor Q's press while the pointer is over it, but the release goes to the host's window
// once the pointer has gone. The note ends all the same, and the voice's gate falls.
TEST_F(EditorKeysX11Test, ANotePlayedWithoutTheFocusEndsWhenItsKeyIsLetGoElsewhere) {
  if (!host.Connected()) GTEST_SKIP() << "no X display";
  ASSERT_TRUE(Open(KeyboardProject()));
  auto* keyboard = dynamic_cast<Ctl_Keyboard2*>(ModuleOfClass(demo->Editor(), Ctl_Keyboard2::kClassRecord));
  ASSERT_NE(keyboard, nullptr);
  const Point corner = InOwnerDrawn(demo->Editor(), *keyboard, {2, 2});
  Click(host, *demo, corner);
  Click(host, *demo, corner);  // the panel has the keys, hold is off
  ASSERT_EQ(OutputRange(*demo, 4).second, 0.0f);
  host.FocusParent();
  Settle(*demo);
  host.Key(XK_q, true);
  Settle(*demo);
  OutputRange(*demo, 1);  // the block in which it rises
  EXPECT_GT(OutputRange(*demo, 4).first, 0.4f) << "the gate is up while Q is held";
  EXPECT_EQ(demo->TakeSentNotes(), (Notes{{0x90, 60}}));
  host.Move(kWidth + 50, kHeight + 50);
  host.Key(XK_q, false);
  Settle(*demo);
  OutputRange(*demo, 1);  // the block in which it falls
  EXPECT_EQ(OutputRange(*demo, 4).second, 0.0f) << "the gate is down";
  EXPECT_EQ(demo->TakeSentNotes(), (Notes{{0x80, 60}}));
  EXPECT_FALSE(keyboard->IsKeyOn(60));
}

// The server's keyboard set to the French layout before the host and the editor connect: the
// number row's keys give é " ( - è ç à unshifted and the digits with Shift; they are the digit
// keys, and play the notes of 2 3 5 6 7 9 0.
TEST(EditorKeysAzertyX11Test, TheNumberRowOfAFrenchLayoutPlaysTheDigitKeysNotes) {
  // A connection held open: the server resets its keyboard when its last client goes.
  const ui_test::XHost keeper{0, 1, 1};
  if (!keeper.Connected()) GTEST_SKIP() << "no X display";
  if (std::system("setxkbmap fr 2>/dev/null") != 0) GTEST_SKIP() << "no French layout";
  struct UsAgain {
    ~UsAgain() { [[maybe_unused]] const int done = std::system("setxkbmap us 2>/dev/null"); }
  } usAgain;
  ui_test::XHost host{0, kWidth, kHeight};
  WriteBesideProgram(KeyboardProject());
  DemoEffect demo(64, false);
  ASSERT_TRUE(demo.Made() && demo.OpenEditor(host.Parent()));
  Settle(demo);
  auto* keyboard = dynamic_cast<Ctl_Keyboard2*>(ModuleOfClass(demo.Editor(), Ctl_Keyboard2::kClassRecord));
  ASSERT_NE(keyboard, nullptr);
  const Point corner = InOwnerDrawn(demo.Editor(), *keyboard, {2, 2});
  Click(host, demo, corner);
  Click(host, demo, corner);  // the panel has the keys, hold is off
  demo.TakeSentNotes();
  const struct {
    unsigned long sym;
    int note;
  } row[] = {{XK_eacute, 61}, {XK_quotedbl, 63}, {XK_parenleft, 66}, {XK_minus, 68},
             {XK_egrave, 70}, {XK_ccedilla, 73}, {XK_agrave, 75}};
  for (const auto& key : row) {
    host.Key(key.sym, true);
    Settle(demo, 2);
    demo.Run(1);
    host.Key(key.sym, false);
    Settle(demo, 2);
    demo.Run(1);
    EXPECT_EQ(demo.TakeSentNotes(), (Notes{{0x90, key.note}, {0x80, key.note}})) << std::hex << key.sym;
  }
}

// A path with a folder, an underscore and brackets typed into the file name field, then Return:
// the text entry holds it as typed.
TEST_F(EditorKeysX11Test, APathTypedIntoAFileNameFieldIsStoredAsTyped) {
  if (!host.Connected()) GTEST_SKIP() << "no X display";
  ASSERT_TRUE(Open(FileNameProject()));
  // The player's message about its default file waits in a box: Return closes it.
  const platform::ui::Screen& screen = *demo->Editor().GetScreen();
  for (int tries = 0; tries < 5 && !platform::ui::MessageBoxesOn(screen).empty(); ++tries) {
    host.Move(kWidth / 2, kHeight / 2);
    host.Key(XK_Return, true);
    host.Key(XK_Return, false);
    Settle(*demo);
  }
  ASSERT_TRUE(platform::ui::MessageBoxesOn(screen).empty());
  auto* text = dynamic_cast<Ctl_Text*>(ModuleOfClass(demo->Editor(), Ctl_Text::kClassRecord));
  ASSERT_NE(text, nullptr);
  CMyEdit* field = FindOnPanel<CMyEdit>(demo->Editor());
  ASSERT_NE(field, nullptr);
  const Rect r = field->GetRectInWindow();
  Click(host, *demo, {static_cast<std::int32_t>(r.left + 5), static_cast<std::int32_t>(r.top + r.Height() / 2)});
  host.Type(U"samples/kick_01 (hard).wav");
  host.Key(XK_Return, true);
  host.Key(XK_Return, false);
  Settle(*demo);
  EXPECT_EQ(text->GetValueText(), "samples/kick_01 (hard).wav");
}

}  // namespace
}  // namespace effect_test
