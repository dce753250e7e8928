// The program box on a container's box in the structure view: there only while a "Patch Select"
// is among the container's children; the program's number and name, "EDIT" and the triangle; a
// release on the triangle opens the program menu at its corner, one on "EDIT" the panel; a
// program change repaints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gui/gui_fixtures.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/gdi_objects.h"
#include "platform/ui/menu.h"
#include "platform/ui/window.h"
#include "skins/skin_manager.h"
#include "skins/skin_text_style.h"
#include "widgets/program_box.h"
#include "widgets/structure_fixture.h"

namespace widgets_test {
namespace {

using document_test::OpenedWindow;

class ProgramBoxTest : public StructureFixture {
 protected:
  // Tall enough for the program menu's 128 items below the box.
  ProgramBoxTest() : StructureFixture(2600) {
    std::unique_ptr<CContainer> made = document_test::ContainerMadeByName();
    synth = made.get();
    synth->SetName("Synth");
    synth->SetViewRect(view_kind::kStructure, {20, 20, 30, 30});
    container.AddChild(std::move(made));
  }
  CDocOb& AddPatchSelect() { return synth->AddObject(CDocOb::CreateByName("Patch Select")); }
  // The extent of the text in the "tty" style.
  static platform::gfx::Size Extent(const std::string& text) {
    platform::gfx::Dc dc;
    SkinTextStyle style(SkinManager::BuiltInSkin(), dc, "tty", -1);
    const platform::gfx::Size extent = dc.GetTextExtentPoint32(text);
    style.Restore();
    return extent;
  }
  // Where "EDIT" ends at x 126, 20 down.
  static Rect EditMark() {
    const platform::gfx::Size edit = Extent("EDIT");
    return {126 - edit.cx, 20, 126, 20 + edit.cy};
  }
  // Whether the window shows the text at the point as the "tty" style draws it alone on black.
  ::testing::AssertionResult ShowsText(CMyOwnerDrawn& window, const std::string& text, Point where) {
    screen.Get().PaintAll();
    platform::gfx::Dc dc;
    dc.SelectObject(platform::gfx::Bitmap::Create(ProgramBox::kWidth, ProgramBox::kHeight));
    dc.FillSolidRect({0, 0, ProgramBox::kWidth, ProgramBox::kHeight}, 0);
    SkinTextStyle style(SkinManager::BuiltInSkin(), dc, "tty", -1);
    dc.TextOut(where.x, where.y, text);
    style.Restore();
    const platform::gfx::Size extent = Extent(text);
    const Point at = gui_test::BufferOrigin(window);
    int ink = 0;
    for (int y = where.y; y < where.y + extent.cy; ++y) {
      for (int x = where.x; x < std::min(where.x + extent.cx, 110); ++x) {
        const std::uint32_t expected = dc.GetBitmap()->Pixel(x, y) & 0xFFFFFFu;
        if ((screen.Snapshot().Pixel(at.x + x, at.y + y) & 0xFFFFFFu) != expected) {
          return ::testing::AssertionFailure() << "\"" << text << "\" differs at " << x << "," << y;
        }
        ink += expected != 0 ? 1 : 0;
      }
    }
    if (ink == 0) return ::testing::AssertionFailure() << "no ink";
    return ::testing::AssertionSuccess();
  }
  std::uint32_t WindowPixel(CMyOwnerDrawn& window, int x, int y) {
    const Point at = gui_test::BufferOrigin(window);
    return PixelAt(at.x + x, at.y + y);
  }

  CContainer* synth = nullptr;
};

TEST_F(ProgramBoxTest, OnlyAContainerWithAPatchSelectShowsOne) {
  Show();
  EXPECT_EQ(ProgramBoxOf(*synth), nullptr);
  CDocOb& select = AddPatchSelect();
  ASSERT_NE(ProgramBoxOf(*synth), nullptr) << "the box was built again";
  EXPECT_EQ(ProgramBoxOf(*synth)->GetRect().Width(), ProgramBox::kWidth);
  EXPECT_EQ(ProgramBoxOf(*synth)->GetRect().Height(), ProgramBox::kHeight);
  select.Delete();
  EXPECT_EQ(ProgramBoxOf(*synth), nullptr);
}

TEST_F(ProgramBoxTest, ShowsTheProgramEditAndTheTriangle) {
  AddPatchSelect();
  synth->SetCurrentProgram(2);
  synth->SetProgramName("Bass");
  Show();
  CMyOwnerDrawn& window = *ProgramBoxOf(*synth);
  EXPECT_TRUE(ShowsText(window, "  3 Bass", {0, 0}));
  EXPECT_TRUE(ShowsText(window, "EDIT", {EditMark().left, EditMark().top}));

  EXPECT_EQ(WindowPixel(window, 118, 2), 0x0000FF00u) << "the outline";
  EXPECT_EQ(WindowPixel(window, 122, 4), 0x00009B00u) << "the fill";
  EXPECT_EQ(WindowPixel(window, 117, 2), 0u);
  EXPECT_EQ(WindowPixel(window, 122, 8), 0u);

  synth->SetCurrentProgram(4);
  synth->SetProgramName("Lead");
  EXPECT_TRUE(ShowsText(window, "  5 Lead", {0, 0})) << "a program change repaints it";
}

TEST_F(ProgramBoxTest, AReleaseOnTheTriangleShowsTheProgramMenuAndOneOnEditThePanel) {
  AddPatchSelect();
  Show();
  CMyOwnerDrawn& window = *ProgramBoxOf(*synth);
  screen.Get().PaintAll();
  const Point at = gui_test::BufferOrigin(window);
  screen.Click(at.x + 120, at.y + 4);
  const platform::ui::MenuPopup* menu = platform::ui::TrackedMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ((Point{menu->Area().left, menu->Area().top}), (Point{at.x + 118, at.y + 2}));
  EXPECT_EQ(menu->Items().size(), 128u);
  EXPECT_EQ(menu->Items()[0].id, static_cast<unsigned>(kFirstProgramMenuItem));
  EXPECT_EQ(platform::ui::GetCapture(), nullptr);
  screen.DismissMenu();
  EXPECT_TRUE(document.windows.empty());

  const Rect edit = EditMark();
  screen.Click(at.x + edit.left + 1, at.y + edit.top + 1);
  EXPECT_EQ(document.windows, (std::vector<OpenedWindow>{{synth, view_kind::kPanel, "Synth", -1}}));
  EXPECT_EQ(platform::ui::TrackedMenu(), nullptr);
  EXPECT_EQ(platform::ui::GetCapture(), nullptr);
}

// A press that ends without a release (another window took the capture, the editor closed)
// opens neither the menu nor the panel, and leaves the capture where it went.
TEST_F(ProgramBoxTest, APressEndedWithoutAReleaseOpensNothing) {
  AddPatchSelect();
  Show();
  CMyOwnerDrawn& window = *ProgramBoxOf(*synth);
  screen.Get().PaintAll();
  const Point at = gui_test::BufferOrigin(window);
  const Rect edit = EditMark();
  for (const Point press : {Point{120, 4}, Point{edit.left + 1, edit.top + 1}}) {
    SCOPED_TRACE(std::to_string(press.x) + "," + std::to_string(press.y));
    screen.Move(at.x + press.x, at.y + press.y);
    screen.Press();
    screen.Get().Root().SetCapture();
    screen.Release();
    screen.Pump();
    EXPECT_EQ(platform::ui::TrackedMenu(), nullptr);
    EXPECT_TRUE(document.windows.empty());
    EXPECT_EQ(platform::ui::GetCapture(), &screen.Get().Root()) << "the new holder keeps the capture";
    platform::ui::ReleaseCapture();
  }
}

}  // namespace
}  // namespace widgets_test
