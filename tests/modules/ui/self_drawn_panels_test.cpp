// The panels that draw themselves: the scope's grid, labels and traces from a capture, the
// terminal's lines, text only with a skin, the window of the base in every view and in the
// module's box, and a module deleted while its panel is open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "document/plug.h"
#include "modules/signal/ug_scope.h"
#include "modules/ui/ctl_scope.h"
#include "modules/ui/ctl_tty.h"
#include "modules/ui/scope_paint.h"
#include "panel_patch.h"
#include "panel_screens.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "support/golden.h"
#include "support/recording_visual_factory.h"

namespace panel_test {
namespace {

using platform::gfx::Bitmap;

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrid = 0x006400;
constexpr std::uint32_t kTraceA = 0x00FF00;
constexpr std::uint32_t kTraceB = 0xFAFA00;

class SelfDrawnPanelTest : public ::testing::Test {
 protected:
  // The goldens compare drawn text pixel by pixel, so the font set is fixed before each test.
  void SetUp() override { platform::gfx::UseFixedFontSet(); }

  // The capture painted on a black bitmap of the size, as a panel of that size (or another).
  static std::shared_ptr<Bitmap> Painted(const ScopeCapture& capture, Point size, ScopeTraces shown = {true, true},
                                         const SkinInfo* skin = &SkinManager::BuiltInSkin(),
                                         std::optional<Point> panel = std::nullopt) {
    // The bitmap always has the given size; only the size told to PaintScope can differ, which
    // lets a test paint a huge or empty panel onto a small bitmap.
    std::shared_ptr<Bitmap> bitmap = Bitmap::Create(size.x, size.y);
    platform::gfx::Dc dc;
    dc.SelectObject(bitmap);
    PaintScope(dc, panel.value_or(size), capture, shown, skin);
    return bitmap;
  }

  // Trace A takes the first kRowLength samples and trace B the kRowLength after them, so both
  // indices come from one k.
  static void Fill(ScopeCapture& capture, float a, float b) {
    for (int k = 0; k < ScopeCapture::kRowLength; ++k) {
      capture.samples[static_cast<std::size_t>(k)] = a;
      capture.samples[static_cast<std::size_t>(ScopeCapture::kRowLength + k)] = b;
    }
  }

  // The rows other than the middle one with a tick's pixel left of the centre line.
  static int TickRows(const Bitmap& bitmap) {
    int rows = 0;
    // Each comparison adds 0 or 1. For a bitmap 100 wide the column looked at is 49. The middle
    // row is left out because the horizontal line colours that pixel whether or not it has a tick.
    for (int y = 0; y < bitmap.Height(); ++y) rows += y != bitmap.Height() / 2 && bitmap.Pixel(bitmap.Width() / 2 - 1, y) == kGrid;
    return rows;
  }

  // Tests use the set of colours to tell whether text was drawn: any colour besides the
  // background, grid and traces comes from labels or messages.
  static std::set<std::uint32_t> Colours(const Bitmap& bitmap) {
    std::set<std::uint32_t> colours;
    for (int y = 0; y < bitmap.Height(); ++y) {
      for (int x = 0; x < bitmap.Width(); ++x) colours.insert(bitmap.Pixel(x, y));
    }
    return colours;
  }
};

// At height 100 the expected rows are 50 for sample 0.0, 3 for 1.0 and 75 for -0.55, about 47 rows
// per unit. The ticks differ in width: the one in row 73 spans columns 46 to 53, while the one in
// row 54 reaches 48 but not 52.
TEST_F(SelfDrawnPanelTest, TheScopeDrawsItsGridAndBothTraces) {
  ScopeCapture capture;
  Fill(capture, 0.0f, -0.55f);
  capture.samples[50] = 1.0f;
  const auto shot = Painted(capture, {100, 100});
  const struct {
    int x, y;
    std::uint32_t pixel;
  } pixels[] = {{50, 3, kTraceA},  {20, 50, kTraceA}, {47, 3, kGrid},    {46, 73, kGrid},   {53, 73, kGrid},
                {48, 54, kGrid},   {45, 73, kBlack},  {52, 54, kBlack},  {20, 75, kTraceB}, {60, 75, kTraceB},
                {99, 75, kTraceB}};
  for (const auto& p : pixels) EXPECT_EQ(shot->Pixel(p.x, p.y), p.pixel) << p.x << "," << p.y;
}

TEST_F(SelfDrawnPanelTest, TheScopeTicksEveryVoltFromFiftyPixelsAndLabelsAboveThirty) {
  ScopeCapture capture;
  // Ticks from -10 to 10 volts make 21 rows, and TickRows skips the one at 0.
  EXPECT_EQ(TickRows(*Painted(capture, {100, 100}, {})), 20) << "and the one on the middle line";
  const auto low = Painted(capture, {100, 40}, {});
  // The six are -10, -6, -2, 2, 6 and 10 volts; none falls on the middle line, so TickRows misses
  // none.
  EXPECT_EQ(TickRows(*low), 6) << "every 4 volts from -10";
  EXPECT_GT(Colours(*low).size(), 2u) << "the labels";
  // The error state is set so that the two checks below also prove its message is left out, on a
  // panel 30 high and without a skin.
  capture.input_state_error = true;
  Fill(capture, 0.5f, -0.5f);
  EXPECT_EQ(Colours(*Painted(capture, {100, 30})), (std::set<std::uint32_t>{kBlack, kGrid, kTraceA, kTraceB}))
      << "no labels, no error text";
  EXPECT_EQ(Colours(*Painted(capture, {100, 100}, {true, true}, nullptr)),
            (std::set<std::uint32_t>{kBlack, kGrid, kTraceA, kTraceB}))
      << "no text without a skin";
}

TEST_F(SelfDrawnPanelTest, ScopeSamplesOfAnyValueStayOnThePanel) {
  ScopeCapture capture;
  Fill(capture, 0.0f, 0.0f);
  capture.samples[10] = std::numeric_limits<float>::quiet_NaN();
  capture.samples[20] = std::numeric_limits<float>::infinity();
  capture.samples[30] = -1e30f;
  capture.samples[40] = std::numeric_limits<float>::max();
  // Trace B is switched off so that the pixels checked can only come from trace A.
  const auto shot = Painted(capture, {100, 100}, {true, false});
  EXPECT_EQ(shot->Pixel(10, 49), kBlack) << "not a number: on the middle line";
  EXPECT_EQ(shot->Pixel(20, 0), kTraceA);
  // Out-of-range samples end on the edge rows: 0 for infinity and the largest float, 99 for -1e30.
  EXPECT_EQ(shot->Pixel(30, 99), kTraceA);
  EXPECT_EQ(shot->Pixel(40, 0), kTraceA);
  // A panel far wider than any window: the points' columns do not wrap.
  Fill(capture, 0.5f, 0.0f);
  // Multiplying a width of 2^30 by a sample index of 2 or more no longer fits a 32-bit int. A
  // wrapped column would leave a gap in the flat line, which lies in row 26 for 0.5.
  const auto wide = Painted(capture, {100, 100}, {true, false}, nullptr, Point{1 << 30, 100});
  for (int x = 0; x < 100; ++x) ASSERT_EQ(wide->Pixel(x, 26), kTraceA) << x;
  // A size with a zero or negative side must leave the bitmap untouched, so only the background
  // remains.
  for (const Point empty : {Point{0, 10}, Point{10, 0}, Point{-5, -5}}) {
    EXPECT_EQ(Colours(*Painted(capture, {10, 10}, {true, true}, nullptr, empty)), std::set<std::uint32_t>{kBlack});
  }
}

TEST_F(SelfDrawnPanelTest, TheScopeGolden) {
  ScopeCapture capture;
  for (int k = 0; k < ScopeCapture::kRowLength; ++k) {
    // Trace A is a sine of amplitude 0.8 repeating every 50 samples; trace B is a sawtooth rising
    // from -0.5 to 0.46 every 25, so the two are easy to tell apart in the golden.
    capture.samples[static_cast<std::size_t>(k)] = static_cast<float>(0.8 * std::sin(2 * std::numbers::pi * k / 50.0));
    capture.samples[static_cast<std::size_t>(ScopeCapture::kRowLength + k)] = static_cast<float>((k % 25) / 25.0 - 0.5);
  }
  capture.input_state_error = true;
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(capture, {160, 100}), "panel_scope"));
}

TEST_F(SelfDrawnPanelTest, TheScopeWindowShowsOnlyTheTracesWithALine) {
  PanelPatch<Ctl_Scope> patch("Scope");
  auto& source = dynamic_cast<CUG&>(patch.container->AddObject(CDocOb::CreateByName("Inverter")));
  // Only Signal A gets a line in the document. The bench below feeds both engine inputs, so trace
  // B has samples and is missing solely because no line leads to it.
  ASSERT_NE(source.GetPlug("Signal Out")->ConnectTo(patch.panel->GetPlug("Signal A")), nullptr);
  auto& scope = patch.BuildEngine<ug_scope>();
  patch.bench.FeedConstant(scope, "Signal A", 0.25f);
  patch.bench.FeedConstant(scope, "Signal B", -0.5f);
  patch.bench.Run(200);
  OwnerDrawnScreen screen(*patch.panel, {0, 0, 100, 100});
  const auto shot = screen.Shot();
  // 0.25 lies about 12 rows above the middle row 50.
  EXPECT_EQ(shot->Pixel(20, 38), kTraceA);
  EXPECT_EQ(Colours(*shot).count(kTraceB), 0u);
  // The panel lets go of its engine before the patch is torn down.
  patch.panel->ClearEngineObject();
}

TEST_F(SelfDrawnPanelTest, TheTerminalShowsItsLastSevenLines) {
  PanelPatch<Ctl_tty> patch("Monitor");
  for (int i = 1; i <= 10; ++i) patch.panel->AddLine("line " + std::to_string(i));
  patch.panel->Refresh();
  OwnerDrawnScreen screen(*patch.panel, {0, 0, 200, 100});
  EXPECT_TRUE(gfx_test::MatchesGolden(*screen.Shot(), "panel_terminal"));
  // Bytes of every value draw as the code page's characters, cut at the window's edge.
  std::string bytes;
  // The counter is an int because a char cannot reach 256, and 0 is left out.
  for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
  patch.panel->AddLine(bytes);
  patch.panel->Refresh();
  const auto shot = screen.Shot();
  for (int x = 0; x < 200; ++x) EXPECT_EQ(shot->Pixel(x, 99), kBlack) << x << ": below the seventh line";

  OwnerDrawnScreen unskinned(*patch.panel, {0, 0, 200, 100}, false);
  EXPECT_EQ(Colours(*unskinned.Shot()), std::set<std::uint32_t>{kBlack});
}

// A frame over a painted group that notes what the module adds.
class GroupFrame : public ModuleFrame {
 public:
  explicit GroupFrame(int viewKind) : viewKind_(viewKind) {}
  // The destructor's body runs before the members are destroyed, so the windows the module added
  // go while the group still exists.
  ~GroupFrame() { group.DeleteChildren(); }
  int GetViewKind() const override { return viewKind_; }
  CVisualOb& AsVisual() override { return group; }
  void AddBlankLabel() override {}
  // The same caption is returned for each call, and titles counts the calls, so a test can check
  // that a view gets exactly one.
  Notifiable& AddTitleLabel(CUG&, const ModuleTitleStyle&) override {
    ++titles;
    return caption;
  }
  void AddChild(CVisualOb* child) override { group.AddChild(child, false); }
  void AddProgramBox(CUG_with_patches&) override {}

  // A listener that ignores what it hears; the module only needs something to notify.
  struct Caption : Notifiable {
    void OnNotify(Notifier*, int, void*) override {}
  };
  gui_test::Group group;
  Caption caption;
  int titles = 0;

 private:
  int viewKind_;
};

TEST_F(SelfDrawnPanelTest, EverySelfDrawingPanelBuildsItsCaptionAndWindowInEveryView) {
  engine_test::RecordingVisualFactory visuals;
  PanelPatch<Ctl_Scope> patch("Scope");
  CDocOb& module = *patch.panel;
  for (const int view : {view_kind::kPanel, view_kind::kStructure}) {
    SCOPED_TRACE(view);
    GroupFrame frame(view);
    patch.panel->BuildVisual(frame);
    EXPECT_EQ(frame.titles, 1);
    auto* window = FindBelow<CMyOwnerDrawn>(frame.group);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->HasFlag(visual_flags::kTemporary));
    EXPECT_TRUE(module.HasListener(window));
    // Deleting the window must also end its listening, or the module would later notify a dead
    // object.
    frame.group.DeleteChildren();
    EXPECT_FALSE(module.HasListener(window));
    // The caption dies with the frame at the end of this round while the module lives on, so it
    // has to be taken off the listeners by hand.
    module.RemoveListener(&frame.caption);
  }
  patch.panel->Refresh();  // no view open: nothing to repaint
}

TEST_F(SelfDrawnPanelTest, OnThePanelEachSitsInItsBoxAtItsRectangle) {
  PanelPatch<Ctl_Scope> patch("Scope");
  auto& tty = AddDocumentModule<Ctl_tty>(*patch.container, "Monitor");
  patch.panel->SetViewRect(view_kind::kPanel, {10, 20, 60, 70});
  tty.SetViewRect(view_kind::kPanel, {150, 10, 160, 20});
  {
    BoxedPanel scope(*patch.panel);
    EXPECT_EQ(scope.box->GetRect(), (Rect{10, 20, 60, 70})) << "flag 0x20: at least the rectangle";
    // The caption takes 12 rows at the top, and 3 pixels stay free at the right and bottom: 20 +
    // 12 = 32, 60 - 3 = 57, 70 - 3 = 67.
    EXPECT_EQ(scope.Window()->GetRectInWindow(), (Rect{10, 32, 57, 67})) << "below the caption";
    BoxedPanel terminal(tty);
    // The stored rectangle is only 10 by 10, so the box grows to fit a window of 200 by 100 under
    // the 12-row caption, with one pixel to spare at the right and bottom.
    EXPECT_EQ(terminal.box->GetRect(), (Rect{150, 10, 351, 123})) << "its preferred size under the caption";
    EXPECT_EQ(terminal.Window()->GetRectInWindow(), (Rect{150, 22, 350, 122}));
    patch.panel->SetViewRect(view_kind::kPanel, {30, 20, 80, 70});
    EXPECT_EQ(scope.Window()->GetRectInWindow(), (Rect{30, 32, 77, 67})) << "the window moves with the box";
    scope.box->Close();
    EXPECT_EQ(scope.Window(), nullptr);
    scope.box->Open();
    EXPECT_NE(scope.Window(), nullptr) << "built again";
  }
  // Nothing of the closed panels still listens.
  patch.panel->Repaint();
  tty.Refresh();
}

TEST_F(SelfDrawnPanelTest, AModuleDeletedWhileItsPanelIsOpenTakesItsWindowWithIt) {
  // The two rounds take the two ways a module can go: its container is destroyed with it, or the
  // module alone is deleted.
  for (const bool withContainer : {false, true}) {
    SCOPED_TRACE(withContainer ? "the container goes, as an undo replaces it" : "deleted by an edit");
    PanelPatch<Ctl_Scope> patch("Scope");
    BoxedPanel boxed(*patch.panel);
    ASSERT_NE(boxed.Window(), nullptr);
    boxed.screen.Move(20, 20);
    // The button is held down over the window while the module goes, so the deletion happens in
    // the middle of a press.
    boxed.screen.Press();
    if (withContainer) {
      // This destroys the module too, so patch.panel must not be used afterwards.
      patch.container.reset();
    } else {
      patch.panel->Delete();
    }
    EXPECT_EQ(boxed.Window(), nullptr);
    // The release, the repaint and the waiting messages must all cope with a window that went
    // during the press.
    boxed.screen.Release();
    boxed.screen.Get().PaintAll();
    boxed.screen.Pump();
  }
}

}  // namespace
}  // namespace panel_test
