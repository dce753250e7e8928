// The editor's root view: its interim background, context-menu and program-menu commands through
// the window layer's menu and the undo manager to the menu target, no menu while a visual holds
// the capture, and the visuals' tips.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/document/project_fixture.h"
#include "document/container.h"
#include "document/cug.h"
#include "document/generic_parameter.h"
#include "document/parameter_cug_xtra2.h"
#include "gui/context_menu.h"
#include "gui/gui_fixtures.h"
#include "platform/gfx/colour.h"
#include "platform/ui/headless.h"
#include "platform/ui/menu.h"
#include "platform/ui/tooltip.h"
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"
#include "support/no_display.h"

namespace {

using gui_test::Group;
using gui_test::Leaf;
using platform::ui::MenuItem;
using platform::ui::MouseButton;
using ui_test::NoDisplay;

// A list parameter "Init,Bass,Lead" and nothing else.
struct ListParameter : generic_parameter {
  std::string GetUnitsLabel() const override { return {}; }
  bool IsPerProgram() const override { return false; }
  bool IsNameEditable() const override { return false; }
  bool IsValueEditable() const override { return true; }
  std::string GetValueText() const override { return "0"; }
  void SetValueText(const std::string&) override {}
  std::string GetName() const override { return "Patch"; }
  void SetName(const std::string&) override {}
  int GetDataType() const override { return PT_ENUM; }
  // The entries carry no explicit values, so they count from 0: Init is program 0, Bass 1 and Lead
  // 2, while the menu labels them from 1.
  std::string GetEnumList() const override { return "Init,Bass,Lead"; }
  std::string GetHint() const override { return {}; }
  std::string GetFileExtension() const override { return {}; }
  bool IsFileName() const override { return false; }
};

// A module with programs: its program list selects the program.
struct ProgramModule : CUG {
  ProgramModule() {
    // Both lambdas capture this, so a copied or moved module would still read and write the
    // program of the object it came from. The tests keep each module in place as a local and pass
    // its address.
    AddParameter(parameter_cug_xtra2::List("Program", [this](int p) { program = p; }, [this] { return program; }, "x"));
  }
  int program = 0;
};

// The program box: a painted object showing the module.
struct ProgramBox : CPaintObject {};

// Members are destroyed in reverse order, so the view goes first, while the screen whose root is
// its parent and the application it was built with still exist.
class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test works on a document that
    // was not set up.
    ASSERT_TRUE(fixture.document.OnNewDocument());
    screen.Pump();
    view.SetParentWindow(&screen.Root());
    // The view fills the 200 by 100 screen from its origin, so the points the tests click and
    // hover at are also points in the view.
    view.SetRect({0, 0, 200, 100});
  }

  // The view opened with a program box of the module at (50, 50, 60, 60).
  ProgramBox& OpenWithProgramBox(ProgramModule& module) {
    auto* content = new Group;
    view.AddChild(content, false);
    auto& box = content->Add<ProgramBox>({50, 50, 60, 60});
    // The module is a local of the test, while the view belongs to the fixture and outlives the
    // test body. For this reason the tests end with view.Close() while the module is still in
    // scope.
    box.SetDocOb(&module);
    view.Open();
    return box;
  }

  docbase_test::TestDocument fixture;
  platform::ui::HeadlessScreen screen{200, 100};
  COrvantaViewVST view{fixture.application};
};

TEST_F(ViewTest, WithNothingBuiltTheViewShowsTheWindowColour) {
  view.Open();
  ASSERT_TRUE(platform::ui::IsWindow(&view));
  EXPECT_EQ(view.GetViewType(), 128);
  EXPECT_TRUE(view.HasFlag(visual_flags::kNoScrollDecorator));
  screen.Get().PaintAll();
  // The system colour is turned into a pixel value first, because the snapshot is compared by raw
  // pixels.
  const std::uint32_t window = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  for (int y = 0; y < 100; ++y) {
    // ASSERT stops at the first wrong pixel; EXPECT could report up to 20,000 failures for one
    // wrong background.
    for (int x = 0; x < 200; ++x) ASSERT_EQ(screen.Snapshot().Pixel(x, y), window) << x << "," << y;
  }
  view.Close();
  EXPECT_EQ(view.GetContent(), nullptr);  // the background went with the view's window
}

// The right click opens a menu owned by the view and stores the leaf as menu target. Choosing an
// item only queues its command, and the next pump delivers it through the view to the leaf and
// clears the target. The second half checks two cases in which nothing reaches the leaf: a held
// capture, and an identifier the view does not pass on.
TEST_F(ViewTest, AContextMenuCommandReachesTheTargetAtItsOwnPoint) {
  struct MenuLeaf : Leaf {
    void BuildContextMenu(ContextMenu& menu, int, int) override {
      menu.AppendMenu(platform::ui::MF_STRING, 34915, "Tweak");
      // This item can be chosen like the first, but its command must not arrive at the leaf, which
      // the unchanged log size shows at the end.
      menu.AppendMenu(platform::ui::MF_STRING, 34925, "Not the view's");
    }
  };
  auto* content = new Group;
  view.AddChild(content, false);
  // With its corner at (20, 10), a click at (30, 20) is (10, 10) in the leaf's own coordinates,
  // the point the log must show.
  MenuLeaf& leaf = content->Add<MenuLeaf>({20, 10, 60, 40});
  view.Open();
  screen.Click(30, 20, MouseButton::right);
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->Owner(), &view);
  EXPECT_EQ((Point{menu->Area().left, menu->Area().top}), (Point{30, 20}));
  EXPECT_EQ(CVisualOb::MenuTarget, &leaf) << "kept until the command comes";
  ASSERT_TRUE(screen.ChooseMenuItem(34915));
  EXPECT_TRUE(leaf.log.empty()) << "the command comes at the next pump";
  screen.Pump();
  EXPECT_EQ(leaf.log, std::vector<std::string>{"command 34915 at 10,10"});
  EXPECT_EQ(CVisualOb::MenuTarget, nullptr);

  // CaptureObject is static and set here by hand, without a press. It has to be reset by hand too,
  // or the next right click and later tests would find the capture still held.
  CVisualOb::CaptureObject = &leaf;
  screen.Click(30, 20, MouseButton::right);
  EXPECT_EQ(platform::ui::TrackedMenu(), nullptr) << "none while an object holds the capture";
  CVisualOb::CaptureObject = nullptr;
  screen.Click(30, 20, MouseButton::right);
  ASSERT_TRUE(screen.ChooseMenuItem(34925));
  screen.Pump();
  // The count is still 1 from command 34915, so 34925 was dropped on its way.
  EXPECT_EQ(leaf.log.size(), 1u);
  view.Close();
}

TEST_F(ViewTest, TheProgramMenuSelectsTheChosenProgram) {
  ProgramModule module;
  ProgramBox& box = OpenWithProgramBox(module);
  ListParameter programs;
  // The menu point is given in screen coordinates, hence the added origin. At (55, 5) it lies
  // outside the box at (50, 50, 60, 60): the box that is called decides whose program changes, not
  // the point.
  box.ShowProgramMenu(platform::ui::kHeadlessOrigin.x + 55, platform::ui::kHeadlessOrigin.y + 5, programs);
  using platform::ui::MF_STRING;
  EXPECT_EQ(screen.MenuItems(),
            (std::vector<MenuItem>{{MF_STRING, 34927, "1:Init"}, {MF_STRING, 34928, "2:Bass"}, {MF_STRING, 34929, "3:Lead"}}));
  // Identifiers run on from 34927 for program 0, so 34928 is program 34928 - 34927 = 1, shown as
  // "2:Bass".
  ASSERT_TRUE(screen.ChooseMenuItem(34928));
  screen.Pump();
  EXPECT_EQ(module.program, 1);
  view.Close();
}

// A bank of a hosted plug-in may hold thousands of programs; the menu lists those a command
// can select, and its last entry selects what it names.
TEST_F(ViewTest, EveryProgramMenuEntrySelectsItsProgram) {
  // Only the maximum grows to 299; the inherited list still names three programs, so the entries
  // after the third have a number but no name.
  struct LongList : ListParameter {
    int GetMaximum() const override { return 299; }
  };
  ProgramModule module;
  ProgramBox& box = OpenWithProgramBox(module);
  LongList programs;
  box.ShowProgramMenu(platform::ui::kHeadlessOrigin.x + 55, platform::ui::kHeadlessOrigin.y + 5, programs);
  const std::vector<MenuItem> items = screen.MenuItems();
  ASSERT_FALSE(items.empty());
  // The expected text is built from the number of items, so the test holds for whatever length the
  // menu is cut to. With 200 items, for example, the last would read "200:" and select program
  // 199.
  EXPECT_EQ(items.back().text, std::to_string(items.size()) + ":");
  ASSERT_TRUE(screen.ChooseMenuItem(items.back().id));
  screen.Pump();
  EXPECT_EQ(module.program, static_cast<int>(items.size()) - 1) << items.back().text;
  view.Close();
}

TEST_F(ViewTest, ATipShowsTheTextOfTheVisualUnderThePointer) {
  auto* content = new Group;
  view.AddChild(content, false);
  Leaf& tipped = content->Add<Leaf>({20, 10, 60, 40});
  tipped.SetFlag(visual_flags::kHasToolTip, true);
  content->Add<Leaf>({100, 10, 140, 40});
  view.Open();
  platform::ui::ToolInfo tool;
  // The hit test answers for the visual under the point, not for the whole view: it gives the
  // flagged leaf's rectangle, and -1 over the second leaf, which lacks the flag.
  EXPECT_EQ(view.OnToolHitTest({30, 20}, &tool), kVisualToolId);
  EXPECT_EQ(tool.window, &view);
  EXPECT_EQ(tool.rect, (Rect{20, 10, 60, 40}));
  EXPECT_EQ(view.OnToolHitTest({110, 20}, &tool), -1);

  const platform::ui::ToolTip& tip = view.GetToolTip();
  // The tip needs the pointer to rest: the move starts the wait, the step lets the full delay
  // pass, and the pump handles what has come due.
  const auto hover = [&](int x, int y) {
    screen.Move(x, y);
    screen.Step(platform::ui::kToolTipDelay);
    screen.Pump();
  };
  hover(30, 20);
  ASSERT_TRUE(tip.Shown());
  EXPECT_EQ(tip.ShownText(), "tip");
  EXPECT_EQ(tip.GetMaxTipWidth(), kToolTipMaxWidth);
  screen.Press();
  screen.Pump();
  EXPECT_FALSE(tip.Shown()) << "a press reaches the tip first";
  // The button is let go before the next hover, so that the missing tip there is due to the flag
  // and not to a button still down.
  screen.Release();
  hover(110, 20);
  EXPECT_FALSE(tip.Shown()) << "no tip without the flag";
  hover(30, 20);
  EXPECT_TRUE(tip.Shown());

  // Closed and opened again with the pointer resting on the same visual.
  view.Close();
  // Nothing is added again before this second Open, so the tip can show only if the group and its
  // leaf outlived Close, unlike the interim background of the first test.
  view.Open();
  hover(30, 20);
  EXPECT_TRUE(tip.Shown());
  view.Close();
}

// OnNewDocument is not called and the view is never opened, so it has no document object when it
// is destroyed. The explicit reset does this while the fixture still exists.
TEST(ViewBaseTest, AViewWithoutADocumentObjectGoesSilently) {
  docbase_test::TestDocument fixture;
  auto view = std::make_unique<COrvantaViewVST>(fixture.application);
  EXPECT_EQ(view->GetDocOb(), nullptr);
  view.reset();
}

}  // namespace

namespace {

TEST(EditorViewTest, TheEditorShowsTheMainContainerThroughItsViewInTheWindowColour) {
  // The maker is static and serves every editor in the process, so the test puts an empty one back
  // at its end.
  ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
    *origin = {0, 0};
    return std::make_unique<NoDisplay>();
  });
  docbase_test::TestDocument fixture;
  ASSERT_TRUE(fixture.document.OnNewDocument());
  fixture.document.SetEditorSize(150, 90);
  ov_vst_editor editor(nullptr, fixture.application);
  // The second round shows that close leaves the editor fit to be opened again with the same view
  // and size.
  for (int round = 0; round < 2; ++round) {
    // The handle only has to be non-null here: the maker above ignores its window argument and
    // returns a NoDisplay.
    ASSERT_TRUE(editor.open(reinterpret_cast<void*>(1)));
    EXPECT_TRUE(editor.IsOpen());
    EXPECT_EQ(editor.GetView().GetDocOb(), fixture.document.GetInnerContainer());
    EXPECT_EQ(editor.GetView().GetRect(), (Rect{0, 0, 150, 90}));
    editor.GetScreen()->PaintAll();
    const platform::gfx::Bitmap& shot = *editor.GetScreen()->Buffer();
    const std::uint32_t window = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
    for (int y = 0; y < 90; ++y) {
      for (int x = 0; x < 150; ++x) ASSERT_EQ(shot.Pixel(x, y), window) << x << "," << y;
    }
    editor.close();
    EXPECT_FALSE(editor.IsOpen());
    EXPECT_FALSE(platform::ui::IsWindow(&editor.GetView()));
  }
  ov_vst_editor::SetBackendMaker({});
}

TEST(EditorViewTest, AProgramChosenWithTheMouseInTheEditorsMenuReachesTheModule) {
  ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
    *origin = {0, 0};
    return std::make_unique<NoDisplay>();
  });
  docbase_test::TestDocument fixture;
  ASSERT_TRUE(fixture.document.OnNewDocument());
  fixture.document.SetEditorSize(150, 90);
  // Declared before the editor, the module is destroyed after it, so the box in the editor's view
  // never outlives the module it shows.
  ProgramModule module;
  ov_vst_editor editor(nullptr, fixture.application);
  auto* content = new Group;
  editor.GetView().AddChild(content, false);
  auto& box = content->Add<ProgramBox>({10, 10, 30, 20});
  box.SetDocOb(&module);
  ASSERT_TRUE(editor.open(reinterpret_cast<void*>(1)));
  ListParameter programs;
  // No origin is added to this point, because the maker has set the origin to (0, 0).
  box.ShowProgramMenu(20, 20, programs);
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Items().size(), 3u);
  const Rect bass = menu->ItemRect(1);
  platform::ui::Screen& screen = *editor.GetScreen();
  // Item 1 is Bass, counted from 0; the small offset puts the pointer inside the item and off its
  // edge.
  screen.MouseMove({bass.left + 4, bass.top + 2});
  screen.MouseButtonEvent(MouseButton::left, true);
  screen.MouseButtonEvent(MouseButton::left, false);
  // The click has chosen the item, but its command waits: the program stays 0 until idle delivers
  // it, as Pump does in the view tests.
  EXPECT_EQ(module.program, 0);
  editor.idle();
  EXPECT_EQ(module.program, 1);
  editor.close();
  ov_vst_editor::SetBackendMaker({});
}

}  // namespace
