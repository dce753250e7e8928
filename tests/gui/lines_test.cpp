// Connection lines: the near-line test and its geometry, fitting the rect to the points, the
// routing between two plugs in a structure view, re-routing when a plug moves, the pixels of an
// audio line plain, selected, on a feedback path and with a selected module, the hits beside
// it, a line without an end, and the plain pen.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "document/container.h"
#include "document/document_fakes.h"
#include "document/line.h"
#include "gui/line_wnd.h"
#include "gui/gui_fixtures.h"
#include "gui/panel_visual_factory.h"
#include "platform/gfx/canvas.h"
#include "platform/ui/headless.h"
#include "support/view_window.h"

namespace {

// The ends of the coordinate range, where a difference of two coordinates no longer fits in 32
// bits.
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// A point is near when it lies in the segment's box, grown by half the width, and no further than
// that from the line. The half is an integer division: 4 gives 2, 3 gives 1, and a width of 1 is
// raised to 2 first. On the diagonal, 50,52 is 2 / sqrt(2) = 1.41 away and 50,53 is 2.12. A
// segment of zero length has no direction and is not hit even on its own point.
TEST(NearLineTest, WithinHalfTheWidthOfTheSegment) {
  const struct {
    const char* what;
    Point a, b, p;
    int width;
    bool near;
  } cases[] = {
      {"2 beside, width 4", {0, 0}, {100, 0}, {50, 2}, 4, true},
      {"3 beside, width 4", {0, 0}, {100, 0}, {50, 3}, 4, false},
      {"2 above, width 4", {0, 0}, {100, 0}, {50, -2}, 4, true},
      {"past the end within the box", {0, 0}, {100, 0}, {102, 0}, 4, true},
      {"past the box", {0, 0}, {100, 0}, {103, 0}, 4, false},
      {"width 1 counts as 2", {0, 0}, {100, 0}, {50, 1}, 1, true},
      {"width 3 is half 1", {0, 0}, {100, 0}, {50, 2}, 3, false},
      {"diagonal, 1.4 away", {0, 0}, {100, 100}, {50, 52}, 4, true},
      {"diagonal, 2.1 away", {0, 0}, {100, 100}, {50, 53}, 4, false},
      {"a segment of zero length", {5, 5}, {5, 5}, {5, 5}, 4, false},
      {"the widest segment", {kMin, 0}, {kMax, 0}, {0, 1}, 4, true},
      {"beside the widest box", {kMin, kMin}, {kMax, kMax}, {kMax, kMin}, 4, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NearLine(c.a.x, c.a.y, c.b.x, c.b.y, c.p.x, c.p.y, c.width), c.near) << c.what;
  }
  // The direction 2,0 isn't of length 1, yet the parts come out as 3 and 4: only its direction
  // counts, not its length.
  const LineParts parts = DecomposeOnLine(3, 4, 2, 0);
  EXPECT_DOUBLE_EQ(parts.along, 3);
  EXPECT_DOUBLE_EQ(parts.across, 4);
  // The point lies at a negative x, but the distance has no sign.
  EXPECT_DOUBLE_EQ(DistanceToLine({0, 0}, {0, 10}, {-6, 3}), 6);
}

// Points go in relative to the rect's corner. In the first case 10,20 and 50,5 lie at 110,120 and
// 150,105; their box grown by 3 is {107, 102, 153, 123}, and the points are rewritten against the
// new corner so that they stay in place. Fitting twice must therefore change nothing. At the ends
// of the 32-bit range the box and the far point stop at the limit instead of wrapping.
TEST(MultiLineTest, FittingMakesThePointsRelativeToAGrownBox) {
  const struct {
    const char* what;
    Rect before;
    std::vector<Point> points;
    Rect after;
    std::vector<Point> relative;
  } cases[] = {
      {"a segment", {100, 100, 100, 100}, {{10, 20}, {50, 5}}, {107, 102, 153, 123}, {{3, 18}, {43, 3}}},
      {"fitted again, nothing moves", {107, 102, 153, 123}, {{3, 18}, {43, 3}}, {107, 102, 153, 123}, {{3, 18}, {43, 3}}},
      {"one point", {0, 0, 0, 0}, {{-4, 9}}, {-7, 6, -1, 12}, {{3, 3}}},
      {"as wide as 32 bits", {0, 0, 0, 0}, {{kMin, 0}, {kMax, 0}}, {kMin, -3, kMax, 3}, {{3, 3}, {kMax, 3}}},
  };
  for (const auto& c : cases) {
    MultiLine line;
    line.SetRect(c.before);
    line.MoveTo(c.points[0].x, c.points[0].y);
    for (std::size_t i = 1; i < c.points.size(); ++i) line.LineTo(c.points[i].x, c.points[i].y);
    line.FitRectToPoints();
    EXPECT_EQ(line.GetRect(), c.after) << c.what;
    EXPECT_EQ(line.GetPoints(), c.relative) << c.what;
  }
  MultiLine empty;
  empty.SetRect({1, 2, 3, 4});
  empty.FitRectToPoints();
  EXPECT_EQ(empty.GetRect(), (Rect{1, 2, 3, 4})) << "no points, no change";
}

TEST(MultiLineTest, UnderTwoPointsNothingIsDrawnOrHit) {
  platform::gfx::Canvas canvas;
  MultiLine line;
  line.SetColour(0);
  line.MoveTo(10, 10);
  line.FitRectToPoints();
  line.Draw(canvas.dc);
  EXPECT_TRUE(canvas.Changed().empty());
  // 3,3 is exactly where the fitted single point lies, so a miss here isn't a matter of distance.
  EXPECT_FALSE(line.HitTest({3, 3}));
  // After the fit, points count from the new box, so the segment runs from 3,3 to 60,10. This
  // second point is enough to make the same line draw.
  line.LineTo(60, 10);
  line.Draw(canvas.dc);
  EXPECT_FALSE(canvas.Changed().empty());
}

// A structure view of two signal modules and the line between their audio plugs, the plugs'
// positions set as their labels would set them.
struct StructureLineTest : testing::Test {
  // The factory is global to the process, so the one in place is kept and put back by the
  // destructor.
  StructureLineTest() : replaced(GetDocumentVisualFactory()) {
    SetDocumentVisualFactory(&factory);
    container.SetDocument(&document);
  }
  ~StructureLineTest() override {
    // The view goes first, while the factory that made its visuals is still installed.
    view.reset();
    SetDocumentVisualFactory(replaced);
  }

  // The reference is taken before the container becomes the owner.
  CUG& AddModule() {
    auto module = std::make_unique<CUG>(&document_test::TestType(document_test::kSignalType));
    CUG& made = *module;
    container.AddChild(std::move(module));
    return made;
  }
  // Each call adds two new modules, and those of earlier calls stay in the container. `out` and
  // `in` refer to the latest pair. The positions are set before the line exists, so its first
  // route already uses them.
  CLine2& Connect(Point from, Point to) {
    out = AddModule().GetPlug("Audio Out");
    in = AddModule().GetPlug("Audio In");
    out->SetPosition(from.x, from.y);
    in->SetPosition(to.x, to.y);
    return *container.Connect(out, in);
  }
  // Finds the line's visual by its document object, since a structure view also holds the modules'
  // visuals. The reference is valid until `view` is reset. A new view is built before the
  // assignment drops an old one, so tests that show several lines reset it in between.
  CLineWnd& Show(CLine2& line) {
    view = std::make_unique<gui_test::ViewWindow>(application, screen.Root(), Rect{0, 0, 400, 200});
    CMyView& shown = view->Show(container);
    std::unique_ptr<VisualObIterator> it = shown.NewChildIterator();
    for (it->First(); !it->IsDone(); it->Next()) {
      if (it->CurrentItem()->GetDocOb() == &line) return dynamic_cast<CLineWnd&>(*it->CurrentItem());
    }
    throw std::logic_error("the line has no visual");
  }
  std::uint32_t PixelAt(int x, int y) {
    // Paints first, so that the snapshot includes what was invalidated since the last read.
    screen.Get().PaintAll();
    return screen.Snapshot().Pixel(x, y);
  }

  DocumentVisualFactory* replaced;
  PanelVisualFactory factory;
  document_test::FakeDocument document;
  CContainer container;
  CPlug2* out = nullptr;
  CPlug2* in = nullptr;
  platform::ui::HeadlessScreen screen{400, 200};
  gui_test::ViewApplication application;
  std::unique_ptr<gui_test::ViewWindow> view;
};

// A route around has a stub of 10 to the right of the output and one of 10 to the left of the
// input. From 300,50 to 290,80 it passes 310,50 and 280,80, which in the box from 277,47 are 33,3
// and 3,33. At 20 apart the two stubs just meet, so the middle points coincide; from 21 on the
// line is straight.
TEST_F(StructureLineTest, RoutesStraightOrAroundAndFollowsThePlugs) {
  const struct {
    const char* what;
    Point from, to;
    std::vector<Point> points;
    Rect rect;
  } cases[] = {
      {"well left of the input", {100, 50}, {300, 80}, {{3, 3}, {203, 33}}, {97, 47, 303, 83}},
      {"right of the input", {300, 50}, {290, 80}, {{23, 3}, {33, 3}, {3, 33}, {13, 33}}, {277, 47, 313, 83}},
      {"21 left: straight", {100, 50}, {121, 50}, {{3, 3}, {24, 3}}, {97, 47, 124, 53}},
      {"20 left: around", {100, 50}, {120, 50}, {{3, 3}, {13, 3}, {13, 3}, {23, 3}}, {97, 47, 123, 53}},
  };
  for (const auto& c : cases) {
    CLine2& line = Connect(c.from, c.to);
    CLineWnd& shown = Show(line);
    EXPECT_EQ(shown.GetPoints(), c.points) << c.what;
    EXPECT_EQ(shown.GetRect(), c.rect) << c.what;
    view.reset();
  }
  CLine2& line = Connect({100, 50}, {300, 80});
  CLineWnd& shown = Show(line);
  // The view isn't rebuilt: the visual already shown has to follow, its left edge going from 97 to
  // 104 and its width shrinking by 7.
  out->SetPosition(107, 50);
  EXPECT_EQ(shown.GetRect(), (Rect{104, 47, 303, 83})) << "a moved plug re-routes its lines";
  EXPECT_EQ(shown.GetPoints(), (std::vector<Point>{{3, 3}, {196, 33}}));
}

// The line's colour 0x96 is partly transparent: over white 0x96 becomes 0xC4 and 0 becomes 0x70.
// The rows beside it are halfway from there to white, for example (0xC4 + 0xFF) / 2 = 0xE1.
TEST_F(StructureLineTest, AnAudioLineOnWhiteAndItsHits) {
  CLine2& line = Connect({100, 50}, {300, 50});
  CLineWnd& shown = Show(line);
  EXPECT_EQ(PixelAt(200, 50), 0x007070C4u);
  EXPECT_EQ(PixelAt(200, 49), 0x00B7B7E1u);
  EXPECT_EQ(PixelAt(200, 51), 0x00B7B7E1u);
  EXPECT_EQ(PixelAt(200, 48), 0x00FFFFFFu);
  CMyView& structure = view->View();
  // The hit area is wider than the drawn line: row 48 is white but still belongs to the line. One
  // row further the view itself answers.
  for (const int y : {48, 52}) EXPECT_EQ(structure.FindObjectAt({200, y}), &shown) << y;
  for (const int y : {47, 53}) EXPECT_EQ(structure.FindObjectAt({200, y}), &structure) << y;

  line.SetSelected(true, false);
  // Selected, the line is opaque and three rows thick, with half-tone rows at 48 and 52: (0x96 +
  // 0xFF) / 2 = 0xCA.
  for (const int y : {49, 50, 51}) EXPECT_EQ(PixelAt(200, y), 0x00000096u) << y;
  EXPECT_EQ(PixelAt(200, 48), 0x007F7FCAu);
  EXPECT_EQ(PixelAt(200, 52), 0x007F7FCAu);
  line.SetSelected(false, false);

  out->GetOwner()->SetSelected(true, false);
  // Asks for the line itself to be painted again, as it was the module that changed and not the
  // line.
  shown.InvalidateSelf();
  EXPECT_EQ(PixelAt(200, 50), 0x00708CFFu) << "a selected module's lines are lighter";
  out->GetOwner()->SetSelected(false, false);

  // Comes last because the highlight isn't taken back in this test.
  line.SetHighlighted();
  EXPECT_EQ(PixelAt(200, 50), 0x00FF7070u) << "a feedback path is red";
}

// The line is added without `Connect`, so it has no plugs to route between. It still gets a
// visual, but one without points, and the view answers for the spot instead.
TEST_F(StructureLineTest, ALineWithoutAnEndIsNeitherDrawnNorHit) {
  auto lone = std::make_unique<CLine2>();
  CLine2& line = *lone;
  container.AddChild(std::move(lone));
  CLineWnd& shown = Show(line);
  EXPECT_TRUE(shown.GetPoints().empty());
  EXPECT_EQ(view->View().FindObjectAt({1, 1}), &view->View());
  screen.Get().PaintAll();
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) EXPECT_EQ(screen.Snapshot().Pixel(x, y), 0x00FFFFFFu) << x << "," << y;
  }
}

TEST_F(StructureLineTest, WithoutAntiAliasingAPlainPen) {
  CLine2& line = Connect({100, 50}, {300, 50});
  Show(line);
  // The setting is static and applies to all lines, so the pixel is read into `plain` and the
  // setting restored before the check.
  MultiLine::SetAntiAliasing(false);
  // Makes the whole view paint again with the setting now in force.
  view->InvalidateRect(nullptr, true);
  const std::uint32_t plain = PixelAt(200, 50);
  MultiLine::SetAntiAliasing(true);
  EXPECT_EQ(plain, 0x00000096u) << "the colour itself: the alpha has no effect";
}

}  // namespace
