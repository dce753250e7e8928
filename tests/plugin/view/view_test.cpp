// The editor's root view: its interim background, context-menu and program-menu commands through
// the undo manager to the menu target, and no menu while a visual holds the capture.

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
#include "plugin/ov_vst_editor.h"
#include "plugin/ov_vst_view.h"

namespace {

using gui_test::Group;
using gui_test::Leaf;
using platform::ui::MouseButton;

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
  std::string GetEnumList() const override { return "Init,Bass,Lead"; }
  std::string GetHint() const override { return {}; }
  std::string GetFileExtension() const override { return {}; }
  bool IsFileName() const override { return false; }
};

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fixture.document.OnNewDocument());
    screen.Pump();
    view.SetParentWindow(&screen.Root());
    view.SetRect({0, 0, 200, 100});
    ContextMenu::SetTracker([this](const ContextMenu& menu, Point, platform::ui::Window* owner) {
      ++menus;
      EXPECT_EQ(owner, &view);
      shown = menu.GetItems();
      for (const ContextMenu::Item& item : shown) {
        if (item.text == choose) return item.id;
      }
      return chosen;
    });
  }
  void TearDown() override { ContextMenu::SetTracker({}); }

  docbase_test::TestDocument fixture;
  platform::ui::HeadlessScreen screen{200, 100};
  COrvantaViewVST view{fixture.application};
  int menus = 0;
  int chosen = 0;
  std::string choose;
  std::vector<ContextMenu::Item> shown;
};

TEST_F(ViewTest, WithNothingBuiltTheViewShowsTheWindowColour) {
  view.Open();
  ASSERT_TRUE(platform::ui::IsWindow(&view));
  EXPECT_EQ(view.GetViewType(), 128);
  EXPECT_TRUE(view.HasFlag(visual_flags::kNoScrollDecorator));
  screen.Get().PaintAll();
  const std::uint32_t window = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourWindow));
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 200; ++x) ASSERT_EQ(screen.Snapshot().Pixel(x, y), window) << x << "," << y;
  }
  view.Close();
  EXPECT_EQ(view.GetContent(), nullptr);  // the background went with the view's window
}

TEST_F(ViewTest, AContextMenuCommandReachesTheTargetAtItsOwnPoint) {
  auto* content = new Group;
  view.AddChild(content, false);
  Leaf& leaf = content->Add<Leaf>({20, 10, 60, 40});
  view.Open();
  chosen = 34915;
  screen.Click(30, 20, MouseButton::right);
  EXPECT_EQ(leaf.log, std::vector<std::string>{"command 34915 at 10,10"});
  EXPECT_EQ(CVisualOb::MenuTarget, nullptr);

  CVisualOb::CaptureObject = &leaf;
  screen.Click(30, 20, MouseButton::right);
  EXPECT_EQ(menus, 1);  // none while an object holds the capture
  CVisualOb::CaptureObject = nullptr;
  chosen = 34925;  // not a command of the view
  screen.Click(30, 20, MouseButton::right);
  EXPECT_EQ(leaf.log.size(), 1u);
  view.Close();
}

TEST_F(ViewTest, TheProgramMenuSelectsTheChosenProgram) {
  // A module with programs.
  struct ProgramModule : CUG {
    ProgramModule() {
      AddParameter(parameter_cug_xtra2::List("Program", [this](int p) { program = p; }, [this] { return program; }, "x"));
    }
    int program = 0;
  };
  ProgramModule module;
  auto* content = new Group;
  view.AddChild(content, false);
  struct Box : CPaintObject {};
  auto& box = content->Add<Box>({50, 50, 60, 60});
  box.SetDocOb(&module);
  view.Open();
  ListParameter programs;
  choose = "2:Bass";
  box.ShowProgramMenu(1000, 700, programs);
  EXPECT_EQ(shown.size(), 3u);
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[0].text, "1:Init");
  EXPECT_EQ(shown[1].text, "2:Bass");
  EXPECT_EQ(shown[2].text, "3:Lead");
  EXPECT_EQ(shown[2].id, 34929);
  EXPECT_EQ(module.program, 1);
  view.Close();
}

TEST(ViewBaseTest, AViewWithoutADocumentObjectGoesSilently) {
  docbase_test::TestDocument fixture;
  auto view = std::make_unique<COrvantaViewVST>(fixture.application);
  EXPECT_EQ(view->GetDocOb(), nullptr);
  view.reset();
}

}  // namespace

namespace {

// A backend that shows nothing: the editor's buffer is the picture.
class NoDisplay : public platform::ui::Backend {
 public:
  void Poll(platform::ui::Screen&) override {}
  void Present(const platform::gfx::Bitmap&, const platform::gfx::Region&) override {}
};

TEST(EditorViewTest, TheEditorShowsTheMainContainerThroughItsViewInTheWindowColour) {
  ov_vst_editor::SetBackendMaker([](unsigned long, int, int, platform::gfx::Point* origin, std::string*) {
    *origin = {0, 0};
    return std::make_unique<NoDisplay>();
  });
  docbase_test::TestDocument fixture;
  ASSERT_TRUE(fixture.document.OnNewDocument());
  fixture.document.SetEditorSize(150, 90);
  ov_vst_editor editor(nullptr, fixture.application);
  for (int round = 0; round < 2; ++round) {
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

}  // namespace
