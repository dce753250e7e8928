// The effect's editor on a headless backend: its screen has the document's size in the window
// colour, it shows the process's messages and the application's file chooser while open, and a
// second open replaces the first.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gfx/colour.h"
#include "platform/os/messages.h"
#include "document/container.h"
#include "document/doc_ob.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/headless.h"
#include "platform/ui/menu.h"
#include "platform/ui/message_box.h"
#include "plugin/effect/demo_editor.h"
#include "plugin/effect/effect_fixture.h"
#include "plugin/effect/project_player.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "ovdemo/demo_project.h"
#include "platform/ui/headless.h"
#include "support/golden.h"
#include "support/no_display.h"
#include "widgets/dlg_pattern_copy.h"
#include "widgets/dlg_vst_about.h"
#include "gui/owner_drawn.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_keyboard.h"
#include "modules/ui/ctl_wave_shape.h"

namespace effect_test {
namespace {

using ui_test::NoDisplay;

struct HeadlessEditor : testing::Test {
  FixtureApplication application;
  COrvantaDocBase document{&application};
  std::unique_ptr<ov_vst_editor> editor;
  int opened = 0;

  void SetUp() override {
    application.document = &document;
    document.SetEditorSize(300, 200);
    ov_vst_editor::SetBackendMaker([this](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
      ++opened;
      *origin = platform::ui::kHeadlessOrigin;
      return std::make_unique<NoDisplay>();
    });
    editor = std::make_unique<ov_vst_editor>(nullptr, application);
  }
  void TearDown() override {
    editor.reset();
    ov_vst_editor::SetBackendMaker({});
  }
  std::size_t Boxes() const { return platform::ui::MessageBoxesOn(*editor->GetScreen()).size(); }
};

TEST_F(HeadlessEditor, ShowsTheWindowColourAndTheProcesssMessagesWhileOpen) {
  ASSERT_TRUE(editor->open(reinterpret_cast<void*>(1)));
  const platform::gfx::Bitmap& buffer = *editor->GetScreen()->Buffer();
  EXPECT_EQ((std::pair{buffer.Width(), buffer.Height()}), (std::pair{300, 200}));
  EXPECT_EQ(buffer.Pixel(150, 100), platform::gfx::GetSysColor(platform::gfx::kColourWindow));

  testing::internal::CaptureStderr();
  platform::os::ShowMessage("Hello", platform::os::MessageIcon::information);
  editor->idle();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(Boxes(), 1u);

  // A second open closes the first; the messages go to the new screen.
  ASSERT_TRUE(editor->open(reinterpret_cast<void*>(1)));
  EXPECT_EQ(opened, 2);
  platform::os::ShowMessage("Again");
  editor->idle();
  EXPECT_EQ(Boxes(), 1u);

  editor->close();
  editor->close();
  editor->idle();
  testing::internal::CaptureStderr();
  platform::os::ShowMessage("Closed");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Orvanta: Closed\n");
}

TEST_F(HeadlessEditor, TheFileChooserOpensOnTheEditorWhileItIsOpen) {
  CDocOb requester;
  int calls = 0;
  const auto ask = [&] {
    application.ChooseFileThen(requester, true, "sf2", "", [&](const std::string&) { ++calls; }, {});
  };
  const auto chooserShown = [&] {
    return dynamic_cast<platform::ui::FileChooser*>(editor->GetScreen()->TopModal()) != nullptr;
  };
  ask();  // no editor: cancelled at once
  ASSERT_TRUE(editor->open(reinterpret_cast<void*>(1)));
  EXPECT_FALSE(chooserShown());
  ask();
  EXPECT_TRUE(chooserShown());
  editor->close();
  ASSERT_TRUE(editor->open(reinterpret_cast<void*>(1)));
  EXPECT_FALSE(chooserShown()) << "it went with the editor's screen";
  ask();
  EXPECT_TRUE(chooserShown());
  editor.reset();
  EXPECT_EQ(calls, 0);
}

// What was shown while no editor was open waits for the next editor: the newest 32 messages, as
// boxes when it opens, once. A refused effect's messages stay on stderr.
TEST(KeptMessages, ShowAsBoxesWhenTheEditorNextOpensOnce) {
  const std::vector<std::uint8_t> playing = OscillatorProject()->Bytes();
  std::vector<std::string> newest;
  for (int i = 8; i < 40; ++i) newest.push_back("Message " + std::to_string(i));
  struct Case {
    const char* what;
    std::function<void()> whileClosed;  // before the effect is made
    std::vector<std::uint8_t> project;  // the effect's, made and resumed with its editor closed
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"a feedback loop resumed", [] {}, FeedbackProject()->Bytes(),
       {"This patch contains a FEEDBACK path (highlighed in red), Please remove.\n Feedback.Inverter -> "
        "Feedback.Inverter"}},
      {"a refused effect first",
       [] {
         WriteBesideProgram(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F});
         const DemoEffect refused;
         EXPECT_FALSE(refused.Made());
       },
       playing, {}},
      {"forty messages",
       [] {
         for (int i = 0; i < 40; ++i) platform::os::ShowMessage("Message " + std::to_string(i));
       },
       playing, newest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::os::ClearCapturedMessages();
    testing::internal::CaptureStderr();
    c.whileClosed();
    WriteBesideProgram(c.project);
    DemoEffect effect;
    ASSERT_TRUE(effect.Made());
    testing::internal::GetCapturedStderr();
    std::vector<std::string> boxes;
    for (int opening = 0; opening < 2; ++opening) {
      ASSERT_TRUE(effect.OpenEditor());
      effect.Dispatch(effEditIdle);
      boxes.clear();
      for (const platform::ui::MessageBoxPopup* box : platform::ui::MessageBoxesOn(*effect.Editor().GetScreen())) {
        boxes.push_back(box->Text());
      }
      EXPECT_EQ(boxes, opening == 0 ? c.boxes : std::vector<std::string>{}) << "opening " << opening;
      effect.Dispatch(effEditClose);
    }
  }
}

// A keyboard whose notes leave the patch, its box at the editor's top left.
std::vector<std::uint8_t> KeyboardProject() {
  Project project("Keys");
  CUG& keyboard = project.Add("KeyBoard");
  keyboard.SetViewRect(view_kind::kPanel, {10, 10, 313, 53});
  project.ConnectToOutside(keyboard.GetPlug("MIDI Out"));
  project.Document().SetEditorSize(330, 70);
  return project.Bytes();
}

// The editor closes while a computer key holds a note: the note ends then, unless hold keeps it
// as it keeps one the mouse started; open again, the keyboard shows what still sounds.
TEST(EditorKeyboardTest, ANoteAKeyHoldsEndsWhenTheEditorClosesUnlessHoldKeepsIt) {
  for (const bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "holding" : "not holding");
    WriteBesideProgram(KeyboardProject());
    DemoEffect effect;
    ASSERT_TRUE(effect.Made());
    ASSERT_TRUE(effect.OpenEditor());
    effect.Dispatch(effEditIdle);
    auto* keyboard = dynamic_cast<Ctl_Keyboard2*>(ModuleOfClass(effect.Editor(), Ctl_Keyboard2::kClassRecord));
    ASSERT_NE(keyboard, nullptr);
    // A click on the hold corner gives the panel the keys; a second one turns hold off again.
    const Point corner = InOwnerDrawn(effect.Editor(), *keyboard, {2, 2});
    effect.Click(corner);
    if (!hold) effect.Click(corner);
    ASSERT_EQ(keyboard->IsHolding(), hold);
    effect.Input().KeyDown('Q');
    effect.Dispatch(effEditIdle);
    ASSERT_TRUE(keyboard->IsKeyOn(60));
    effect.Dispatch(effEditClose);
    EXPECT_EQ(keyboard->IsKeyOn(60), hold);
    ASSERT_TRUE(effect.OpenEditor());
    effect.Dispatch(effEditIdle);
    // Note 60 is the 15th white key; the window is 300 pixels wide, so its keys are 10 wide.
    const Point key = InOwnerDrawn(effect.Editor(), *keyboard, {14 * 10 + 5, 20});
    EXPECT_EQ(effect.Editor().GetScreen()->Buffer()->Pixel(key.x, key.y) == 0xFF0000, hold);
  }
}

// The demo's panel: the skin's background, the two titled groups with their knobs and readouts,
// the scope and the output meter below; its About item only with an About text, showing that
// text in the About box.
TEST_F(HeadlessEditor, ShowsTheDemosPanel) {
  ovdemo::BuildDemoProject(document);
  ASSERT_TRUE(editor->open(reinterpret_cast<void*>(1)));
  editor->idle();
  const platform::gfx::Bitmap& buffer = *editor->GetScreen()->Buffer();
  EXPECT_EQ((std::pair{buffer.Width(), buffer.Height()}), (std::pair{400, 260}));
  EXPECT_EQ(buffer.Pixel(100, 15), platform::gfx::PixelOf(platform::gfx::Rgb(150, 160, 172))) << "the Filter group's top edge";
  EXPECT_TRUE(gfx_test::MatchesGolden(buffer, "demo_panel"));

  platform::ui::Screen& screen = *editor->GetScreen();
  const auto rightClick = [&] {
    screen.MouseMove({platform::ui::kHeadlessOrigin.x + 200, platform::ui::kHeadlessOrigin.y + 60});
    screen.MouseButtonEvent(platform::ui::MouseButton::right, true);
    screen.MouseButtonEvent(platform::ui::MouseButton::right, false);
    editor->idle();
  };
  rightClick();
  EXPECT_EQ(platform::ui::TrackedMenu(), nullptr) << "no About text: no menu";
  document.SetAboutText("Hi");
  rightClick();
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 1u);
  EXPECT_EQ(menu->Items()[0].text, "About...");
  platform::ui::TrackedMenu()->Choose(0);
  editor->idle();
  editor->idle();
  const auto* about = dynamic_cast<const dlg_vst_about*>(screen.TopModal());
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->GetDlgItem(dlg_vst_about::kTextField)->GetWindowText(), "Hi");
  editor->close();
}

// The module editors' project as ovhost shows it under X11 (its check compares these goldens):
// the five panels, the About box from the panel's menu, the pattern-copy dialog from the drum
// panel's "Copy"; the editor idles on while each dialog is open.
class EditorsEditor : public testing::Test {
 protected:
  void SetUp() override {
    application.document = &project->Document();
    ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
      *origin = platform::ui::kHeadlessOrigin;
      return std::make_unique<NoDisplay>();
    });
    ASSERT_TRUE(editor.open(reinterpret_cast<void*>(1)));
    editor.idle();
  }
  void TearDown() override {
    editor.close();
    ov_vst_editor::SetBackendMaker({});
  }
  platform::ui::Screen& Screen() { return *editor.GetScreen(); }
  void MoveTo(platform::gfx::Point at) {
    Screen().MouseMove({platform::ui::kHeadlessOrigin.x + at.x, platform::ui::kHeadlessOrigin.y + at.y});
  }
  void Click(platform::gfx::Point at, platform::ui::MouseButton button = platform::ui::MouseButton::left) {
    MoveTo(at);
    Screen().MouseButtonEvent(button, true);
    Screen().MouseButtonEvent(button, false);
    for (int i = 0; i < 3; ++i) editor.idle();
  }
  template <class Module>
  Module& Find() {
    auto* module = dynamic_cast<Module*>(ModuleOfClass(editor, Module::kClassRecord));
    if (module == nullptr) throw std::logic_error("no such module in the project");
    return *module;
  }
  void Drag(platform::gfx::Point from, platform::gfx::Point to) {
    MoveTo(from);
    Screen().MouseButtonEvent(platform::ui::MouseButton::left, true);
    MoveTo(to);
    Screen().MouseButtonEvent(platform::ui::MouseButton::left, false);
    editor.idle();
  }

  std::unique_ptr<Project> project = EditorsProject();
  FixtureApplication application;
  ov_vst_editor editor{nullptr, application};
};

TEST_F(EditorsEditor, ShowsThePanelsTheAboutBoxAndThePatternCopyDialog) {
  platform::ui::Screen& screen = Screen();
  EXPECT_TRUE(gfx_test::MatchesGolden(*screen.Buffer(), "editors_editor"));

  Click(kEditorsMenuPoint, platform::ui::MouseButton::right);
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->ItemAt(kEditorsAboutItem), 0);
  EXPECT_EQ(menu->Items()[0].text, "About...");
  Click(kEditorsAboutItem);
  ASSERT_NE(dynamic_cast<const dlg_vst_about*>(screen.TopModal()), nullptr);
  EXPECT_TRUE(gfx_test::MatchesGolden(*screen.Buffer(), "editors_editor_about"));
  screen.KeyEvent(platform::ui::VK_ESCAPE, true, 0);
  screen.KeyEvent(platform::ui::VK_ESCAPE, false, 0);
  editor.idle();
  EXPECT_EQ(screen.TopModal(), nullptr);

  Click(kEditorsCopyButton);
  const auto* copy = dynamic_cast<const dlg_pattern_copy*>(screen.TopModal());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetSource(), 1);
  EXPECT_TRUE(gfx_test::MatchesGolden(*screen.Buffer(), "editors_editor_copy"));
}

// The editor's view hands the envelope's window its press, moves, release and menu command, and
// the shaper's window its drag.
TEST_F(EditorsEditor, TheEnvelopeAndTheShaperAreEditedThroughTheEditorsView) {
  auto& env = Find<Ctl_Env_Edit>();
  // The default envelope's last point (1 s, 0 V) at the window's width over a span of 3 s.
  const platform::gfx::Point from = InOwnerDrawn(editor, env, {static_cast<int>(OwnerDrawnOf(editor, env).GetRect().Width() / 3), 25});
  Drag(from, {from.x + 10, from.y - 20});
  EXPECT_EQ(env.GetCurrentPoint(), 2);
  EXPECT_GT(env.GetPoints()[2].time, 1.0f) << env.GetPatchValueText(-1);
  EXPECT_FLOAT_EQ(env.GetPoints()[2].level, 0.0f);

  Click({from.x + 10, from.y}, platform::ui::MouseButton::right);  // where the drag left it
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_GE(menu->Items().size(), 2u);
  EXPECT_EQ(menu->Items()[0].text, "Ins Segment");
  EXPECT_EQ(menu->Items()[1].text, "Sustain Seg");
  platform::ui::TrackedMenu()->Choose(1);
  editor.idle();
  editor.idle();
  EXPECT_EQ(env.GetSustainPoint(), 2) << "the command reached the module";
  const float dragged = env.GetPoints()[2].time;
  Screen().KeyEvent(platform::ui::VK_LEFT, true, 0);  // a click gave the window the keys
  Screen().KeyEvent(platform::ui::VK_LEFT, false, 0);
  editor.idle();
  EXPECT_LT(env.GetPoints()[2].time, dragged);

  auto& shaper = Find<Ctl_WaveShape>();
  const platform::gfx::Point middle = InOwnerDrawn(editor, shaper, {50, 50});
  Drag(middle, {middle.x, middle.y - 10});
  const std::string text = shaper.GetPatchValueText(-1);
  EXPECT_NE(text.find("(0.0,1.0)"), std::string::npos) << text;
}

}  // namespace
}  // namespace effect_test
