// The grid's sizes and layout (stretch row and column, centring, filling, empty rows, a move
// of the same size, a rect too narrow), its grid lines, the free group, the border and its
// edge pixels, and a removed child leaving no cell behind.
#include <gtest/gtest.h>

#include "gui/gui_fixtures.h"
#include "gui/layout_groups.h"
#include "gui/multi_line.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/dc.h"

namespace {

using gui_test::Sized;

// One child to make: its preferred size, its layout flags and its place in the grid.
struct Cell {
  Point size;
  VisualObFlags flags;
  int row;
  int column;
};

// The children come back in the order of `cells`, so an index into the result matches the case's
// expected rects. The group owns them; a test deletes one only after `RemoveChild`.
std::vector<Sized*> Fill(CGroup& group, const std::vector<Cell>& cells) {
  std::vector<Sized*> made;
  for (const Cell& cell : cells) {
    auto* child = new Sized(cell.size, cell.flags);
    group.AddChildAt(child, cell.row, cell.column);
    made.push_back(child);
  }
  return made;
}

// A column is as wide as its widest child plus 2, a row as high as its highest plus 4. For `abc`
// that is (40 + 2) + (24 + 2) = 68 by (20 + 4) + (30 + 4) = 58. Child rects are relative to the
// group, so they don't change with the group's own position.
TEST(GridTest, SizesAndLayouts) {
  // The second child starts at x 42, after the first column, and its 12 pixels are centred in the
  // row of 20, at y 4. The third has the row that stretches: at a height of 70 the spare 12 go to
  // it, 30 + 12 = 42, from 24 to 66. The spare width goes to nobody, as no child fills its cell's
  // width.
  const std::vector<Cell> abc = {{{30, 20}, 0, 0, 0}, {{24, 12}, visual_flags::kCentreInCell, 0, 1},
                                 {{40, 30}, visual_flags::kFillCellHeight, 1, 0}};
  // `taken` differs from `given` where the rect is too small: 50 by 40 is raised to the preferred
  // 68 by 58. In the stretch column case the spare 100 - 44 = 56 widens the first child to 86, and
  // the second, without a flag, is still centred in height, at y 5. In the case with empty rows,
  // rows 0 and 1 add only their gaps, so the child starts at y 8.
  const struct {
    const char* what;
    std::vector<Cell> cells;
    Point preferred;
    Rect given;
    Rect taken;
    std::vector<Rect> children;
  } cases[] = {
      {"stretch row, centred", abc, {68, 58}, {0, 0, 100, 70}, {0, 0, 100, 70}, {{0, 0, 30, 20}, {42, 4, 66, 16}, {0, 24, 40, 66}}},
      {"narrow rect", abc, {68, 58}, {0, 0, 50, 40}, {0, 0, 68, 58}, {{0, 0, 30, 20}, {42, 4, 66, 16}, {0, 24, 40, 54}}},
      {"stretch column fills",
       {{{30, 20}, visual_flags::kFillCellWidth, 0, 0}, {{10, 10}, 0, 0, 1}},
       {44, 24},
       {5, 5, 105, 29},
       {5, 5, 105, 29},
       {{0, 0, 86, 20}, {88, 5, 98, 15}}},
      {"empty rows count their gaps", {{{30, 20}, 0, 2, 0}}, {32, 32}, {0, 0, 32, 32}, {0, 0, 32, 32}, {{0, 8, 30, 28}}},
      {"empty", {}, {0, 0}, {0, 0, 10, 10}, {0, 0, 10, 10}, {}},
  };
  for (const auto& c : cases) {
    CGroup group;
    std::vector<Sized*> children = Fill(group, c.cells);
    EXPECT_EQ(group.GetPreferredSize(), c.preferred) << c.what;
    group.SetRect(c.given);
    EXPECT_EQ(group.GetRect(), c.taken) << c.what;
    for (std::size_t i = 0; i < children.size(); ++i) EXPECT_EQ(children[i]->GetRect(), c.children[i]) << c.what << " " << i;
  }
}

TEST(GridTest, AMoveOfTheSameSizeLaysNothingOut) {
  CGroup group;
  std::vector<Sized*> children = Fill(group, {{{30, 20}, 0, 0, 0}});
  group.SetRect({0, 0, 40, 30});
  // Changing the preferred size behind the group's back makes a layout visible: had the move laid
  // the children out again, the child would be 5 by 5 instead of 30 by 20.
  children[0]->preferred = {5, 5};
  group.SetRect({100, 100, 140, 130});
  EXPECT_EQ(group.GetRect(), (Rect{100, 100, 140, 130}));
  EXPECT_EQ(children[0]->GetRect(), (Rect{0, 0, 30, 20}));
}

TEST(GridTest, ARemovedChildLeavesNoCell) {
  CGroup group;
  std::vector<Sized*> children = Fill(group, {{{30, 20}, 0, 0, 0}, {{10, 10}, 0, 1, 0}});
  // Removing a child hands it back to the caller, so it has to be deleted here.
  group.RemoveChild(children[0]);
  delete children[0];
  // Column 0 is 10 + 2 wide now. Row 0 keeps only its gap of 4 and row 1 takes 10 + 4, which makes
  // 18.
  EXPECT_EQ(group.GetPreferredSize(), (Point{12, 18})) << "row 0 is empty now";
  group.SetRect({0, 0, 50, 50});
  EXPECT_EQ(children[1]->GetRect(), (Rect{0, 4, 10, 14}));
}

TEST(GridTest, GridLinesAndBorderEdges) {
  // `PixelOf` turns the colour into the form `Pixel` returns, so the two can be compared directly.
  const std::uint32_t grid = platform::gfx::PixelOf(0xC8C8C8);
  const std::uint32_t light = platform::gfx::PixelOf(0xB4B4B4);
  const std::uint32_t shadow = platform::gfx::PixelOf(platform::gfx::GetSysColor(platform::gfx::kColourButtonShadow));
  auto bitmap = platform::gfx::Bitmap::Create(60, 60);
  platform::gfx::Dc dc;
  dc.SelectObject(bitmap);

  CGroup group;
  Fill(group, {{{20, 10}, 0, 0, 0}, {{10, 10}, 0, 1, 1}});
  group.SetGridLines(true, true);
  group.SetRect({0, 0, 60, 60});
  group.Draw(dc);
  // Rows from -2: lines at y 12 and 26; columns from -2 too: x 20 and 32.
  for (const Point p : {Point{5, 12}, Point{5, 26}, Point{20, 5}, Point{32, 40}}) EXPECT_EQ(bitmap->Pixel(p.x, p.y), grid) << p.x << "," << p.y;
  // The row below the line at y 12 is free, so a grid line is one pixel thick.
  EXPECT_NE(bitmap->Pixel(5, 13), grid);

  // The view type is a field here, so the same border can be drawn as in either view without
  // building one.
  struct Border : CBorder {
    Border() : CBorder(nullptr) {}
    int GetViewType() const override { return view; }
    int view = 256;
  };
  auto frameBitmap = platform::gfx::Bitmap::Create(20, 20);
  platform::gfx::Dc frameDc;
  frameDc.SelectObject(frameBitmap);
  Border border;
  // 10 by 8, so the right edge is at x 9 and the bottom edge at y 7. The corner at 9,0 belongs to
  // the right edge and takes the shadow, not the light of the top.
  border.SetRect({0, 0, 10, 8});
  border.Draw(frameDc);
  EXPECT_EQ(frameBitmap->Pixel(9, 0), shadow);
  EXPECT_EQ(frameBitmap->Pixel(9, 5), shadow);
  EXPECT_EQ(frameBitmap->Pixel(3, 7), shadow);
  EXPECT_EQ(frameBitmap->Pixel(0, 3), light);
  EXPECT_EQ(frameBitmap->Pixel(4, 0), light);
  EXPECT_EQ(frameBitmap->Pixel(4, 4), 0u);
  // A second bitmap, since the edges drawn above would still be in the first.
  auto panelBitmap = platform::gfx::Bitmap::Create(20, 20);
  platform::gfx::Dc panelDc;
  panelDc.SelectObject(panelBitmap);
  border.view = 128;
  border.Draw(panelDc);
  EXPECT_EQ(panelBitmap->Pixel(0, 3), 0u) << "no edge on the panel";
}

// The smallest left and the smallest top are subtracted from every child, even when they come from
// different children. In the first case they are 20 and 5, so 1000,5 becomes 980,0 and 20,1200
// becomes 0,1195. Distances between children stay as they were.
TEST(LooseGroupTest, PreferredSizeAndMoveToOrigin) {
  const struct {
    std::vector<Rect> children;
    std::vector<Rect> moved;
  } cases[] = {
      {{{1000, 5, 1010, 15}, {20, 1200, 30, 1210}}, {{980, 0, 990, 10}, {0, 1195, 10, 1205}}},
      {{{12, 30, 22, 40}, {40, 8, 50, 18}}, {{0, 22, 10, 32}, {28, 0, 38, 10}}},
  };
  for (const auto& c : cases) {
    GroupLoose group;
    for (const Rect& r : c.children) group.Append(new Sized({10, 10}))->SetRect(r);
    group.MoveChildrenToOrigin();
    std::unique_ptr<VisualObIterator> it = group.NewChildIterator();
    std::size_t i = 0;
    // The expected rects are listed in the order of appending, which is also how the iterator
    // walks this group.
    for (it->First(); !it->IsDone(); it->Next(), ++i) EXPECT_EQ(it->CurrentItem()->GetRect(), c.moved[i]) << i;
  }
  GroupLoose group;
  EXPECT_EQ(group.GetPreferredSize(), (Point{0, 0}));
  CVisualOb* child = group.Append(new Sized({30, 20}));
  child->SetRect({5, 6, 7, 8});
  // Counted from the child's place and its preferred size, not its current 2 by 2 rect: 5 + 30 and
  // 6 + 20.
  EXPECT_EQ(group.GetPreferredSize(), (Point{35, 26}));
  group.SetRect({0, 0, 1, 1});
  EXPECT_EQ(child->GetRect(), (Rect{5, 6, 35, 26})) << "its place kept, its preferred size taken";

  auto* line = new MultiLine;
  line->MoveTo(-20, 4);
  line->LineTo(30, 40);
  // Has to follow the last point: it sets the rect from the points present, here x -20 to 30 and y
  // 4 to 40, with 3 added on each side.
  line->FitRectToPoints();
  group.Append(line);
  group.SetRect({0, 0, 1, 1});
  EXPECT_EQ(line->GetRect(), (Rect{-23, 1, 33, 43})) << "a polyline keeps the box of its points";
}

// A plain border adds 1 to the child's size in both directions and a thick one 3. The child stays
// at 0,0, so the extra lies on the right and bottom. A rect that is too small, such as 10 by 10
// for a child of 30 by 20, is raised to the preferred 31 by 21.
TEST(BorderTest, SizeAndRect) {
  const struct {
    VisualObFlags flags;
    Point child;
    Rect given;
    Point preferred;
    Rect taken;
    Rect inner;
  } cases[] = {
      {0, {30, 20}, {0, 0, 10, 10}, {31, 21}, {0, 0, 31, 21}, {0, 0, 30, 20}},
      {visual_flags::kThickBorder, {50, 40}, {0, 0, 53, 43}, {53, 43}, {0, 0, 53, 43}, {0, 0, 50, 40}},
  };
  for (const auto& c : cases) {
    CBorder border(nullptr);
    border.SetFlag(c.flags, true);
    EXPECT_EQ(border.GetPreferredSize(), (Point{10, 10})) << "without a child";
    auto* child = new Sized(c.child);
    border.AddChild(child, false);
    EXPECT_EQ(border.GetPreferredSize(), c.preferred);
    border.SetRect(c.given);
    EXPECT_EQ(border.GetRect(), c.taken);
    EXPECT_EQ(child->GetRect(), c.inner);
  }
}

}  // namespace
