// The "WaveShaper" and "WaveShaper2" panels painted into a black bitmap of the window's size with
// the default skin: the grid, the identity line and its squares, a dragged point and its volts,
// the formula's curve with values far outside the window; the drags' clamps.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "document/document_services.h"
#include "document/document_version.h"
#include "gui/paint_object.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/ctl_wave_shape.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "panel_paint.h"
#include "panel_patch.h"
#include "platform/archive/archive.h"
#include "support/german_locale.h"
#include "support/golden.h"
#include "support/recording_visual_factory.h"

namespace {

using namespace panel_test;
using platform::gfx::Bitmap;

// The ten volts from -5 to 5 span these 100 pixels, 10 pixels a volt, with y growing downwards.
// Pixel (59, 40) is therefore 0.9 V in and 1.0 V out, and the coordinates in the tests depend on
// this size.
constexpr Point kSize{100, 100};


// The pixels of the top left corner that are not black: where the grabbed point's volts show.
int LitInTheCorner(const Bitmap& bitmap) {
  int lit = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 30; ++x) lit += bitmap.Pixel(x, y) != kBlack ? 1 : 0;
  }
  return lit;
}

TEST(WaveShaperPanelTest, TheIdentityLineOnItsGrid) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  const auto bitmap = Painted(*patch.panel, kSize);
  EXPECT_EQ(bitmap->Pixel(5, 50), kGrid);
  EXPECT_EQ(bitmap->Pixel(25, 75), kCurve) << "the line";
  // At x = 27 the line itself runs through y = 73, so a lit pixel at y = 70 can come from the
  // square alone.
  EXPECT_EQ(bitmap->Pixel(27, 70), kCurve) << "the square around (30, 70)";
  EXPECT_EQ(bitmap->Pixel(90, 40), kBlack);
  EXPECT_EQ(LitInTheCorner(*bitmap), 0);
}

TEST(WaveShaperPanelTest, ADraggedPointStopsShortOfItsNeighbourAndShowsItsVolts) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  Ctl_WaveShape& shaper = *patch.panel;
  shaper.OnPanelButtonDown({50, 50});
  // The eleven points stand 10 pixels apart, so the one at x = 50 has index 5.
  ASSERT_EQ(shaper.GetGrabbedPoint(), 5);
  EXPECT_TRUE(shaper.IsSelected());
  shaper.OnPanelMouseMove({70, 40}, true);
  // The next point is at x = 60, so the move to 70 ends at 59, one pixel short; y follows the
  // mouse freely.
  EXPECT_EQ(shaper.GetPoints()[5], (CurvePoint{59, 40}));
  const std::string text = shaper.GetPatchValueText(-1);
  // Only the text from the dragged point on is compared. Were "(0.9" not there, substr would throw
  // and fail the test.
  EXPECT_EQ(text.substr(text.find("(0.9")), "(0.9,1.0)(1.0,1.0)(2.0,2.0)(3.0,3.0)(4.0,4.0)(5.0,5.0)");
  EXPECT_GT(LitInTheCorner(*Painted(shaper, kSize)), 0) << "\"0.9,1.0\" while grabbed";
  shaper.OnPanelButtonUp();
  EXPECT_EQ(shaper.GetGrabbedPoint(), -1);
  EXPECT_EQ(LitInTheCorner(*Painted(shaper, kSize)), 0);
}

// Both locale tests call this, so they are held to the same three pictures. The plain picture has
// to be taken before the press, as the same panel is then dragged for the second one.
void ExpectGoldens() {
  PanelPatch<Ctl_WaveShape> points("WaveShaper");
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(*points.panel, kSize), "panel_wave_shaper"));
  points.panel->OnPanelButtonDown({50, 50});
  points.panel->OnPanelMouseMove({70, 40}, true);
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(*points.panel, kSize), "panel_wave_shaper_grabbed"));
  PanelPatch<Ctl_WaveShape2> formula("WaveShaper2");
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(*formula.panel, kSize), "panel_wave_shaper_formula"));
}

TEST(WaveShaperPanelTest, Goldens) { ExpectGoldens(); }

TEST(WaveShaperPanelTest, AHostsGermanLocaleKeepsTheDecimalPoints) {
  // The locale stays set while this object lives, so it covers the painting below. With a decimal
  // comma the volts would show as "0,9" and the grabbed picture would differ.
  const test_support::GermanLocale german;
  if (!german.IsSet()) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  ExpectGoldens();
}

TEST(WaveShaperPanelTest, DragClamps) {
  // Point 3 sits at (30, 70) between neighbours at x = 20 and x = 40, so its x is held to 21 to
  // 39, and y to 0 to 100. The end points keep their x. The moves of two thousand million come
  // close to the limits of a 32-bit int, where careless arithmetic would overflow.
  const struct {
    const char* name;
    Point press, move;
    bool captured;
    int index;
    CurvePoint to;
  } cases[] = {
      {"the first stays on the left edge", {0, 100}, {40, 90}, true, 0, {0, 90}},
      {"the last stays on the right edge", {100, 0}, {20, -30}, true, 10, {100, 0}},
      {"an inner point one pixel short of the previous", {30, 70}, {-2000000000, 2000000000}, true, 3, {21, 100}},
      {"an inner point one pixel short of the next", {30, 70}, {2000000000, 70}, true, 3, {39, 70}},
      {"without the capture nothing moves", {30, 70}, {35, 60}, false, 3, {30, 70}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new panel for each case, so a drag starts from the identity line and not from the last
    // case's points.
    PanelPatch<Ctl_WaveShape> patch("WaveShaper");
    Ctl_WaveShape& shaper = *patch.panel;
    shaper.OnPanelButtonDown(c.press);
    // The press grabs the point in the uncaptured case too; it is the move that asks for the
    // capture.
    ASSERT_EQ(shaper.GetGrabbedPoint(), c.index);
    shaper.OnPanelMouseMove(c.move, c.captured);
    shaper.OnPanelButtonUp();
    EXPECT_EQ(shaper.GetPoints()[static_cast<std::size_t>(c.index)], c.to);
  }
}

TEST(WaveShaperPanelTest, NeighboursOnePixelApartHoldAnInnerPoint) {
  PanelPatch<Ctl_WaveShape> patch("WaveShaper");
  Ctl_WaveShape& shaper = *patch.panel;
  // With the neighbours at 49 and 51 the limits for point 5 are 50 and 50, so x has a single place
  // left while y can still change.
  shaper.MovePoint(4, 49, 60);
  shaper.MovePoint(6, 51, 40);
  shaper.OnPanelButtonDown({50, 50});
  ASSERT_EQ(shaper.GetGrabbedPoint(), 5);
  shaper.OnPanelMouseMove({80, 45}, true);
  EXPECT_EQ(shaper.GetPoints()[5], (CurvePoint{50, 45}));
  shaper.OnPanelMouseMove({20, 45}, true);
  EXPECT_EQ(shaper.GetPoints()[5], (CurvePoint{50, 45}));
}

TEST(WaveShaperPanelTest, TheFormulaPanelOnlySelects) {
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  Ctl_WaveShape2& shaper = *patch.panel;
  shaper.OnPanelButtonDown({50, 50});
  // No point can be grabbed here, so the move and release that follow must leave the formula's
  // text alone.
  EXPECT_EQ(shaper.GetGrabbedPoint(), -1);
  EXPECT_TRUE(shaper.IsSelected());
  shaper.OnPanelMouseMove({70, 40}, true);
  shaper.OnPanelButtonUp();
  EXPECT_EQ(shaper.GetPatchValueText(-1), Ctl_WaveShape2::kDefaultFormula);
}

TEST(WaveShaperPanelTest, TheDefaultFormulasCurve) {
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  const auto bitmap = Painted(*patch.panel, kSize);
  // By the scale of 10 pixels a volt, -2.5 V gives -3.5 V here and 2.5 V gives 3.5 V below.
  EXPECT_EQ(bitmap->Pixel(25, 85), kCurve);
  EXPECT_EQ(bitmap->Pixel(75, 15), kCurve);
  // The identity line passes through this pixel, which has the curve's colour in the "WaveShaper"
  // panel; here the curve has left it.
  EXPECT_EQ(bitmap->Pixel(25, 75), kGrid);
}

// A project stored with an empty formula in the live program: read back, the panel's field and
// its curve show the default formula that the engine plays for it.
TEST(WaveShaperPanelTest, AStoredEmptyFormulaReadsBackAsTheDefaultOne) {
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  // Painted before the formula is emptied, as the picture to compare with.
  const auto fresh = Painted(*patch.panel, kSize);
  patch.panel->StorePatchValueText(0, "");
  platform::archive::Archive store = platform::archive::Archive::Storing();
  store.WriteObject(patch.panel);
  const DocumentVersionScope scope(kCurrentDocumentVersion);
  platform::archive::Archive load = platform::archive::Archive::Loading(store.TakeBytes());
  const std::unique_ptr<CUG> read = load.ReadOwned<CUG>();
  auto* shaper = dynamic_cast<Ctl_WaveShape2*>(read.get());
  ASSERT_NE(shaper, nullptr);
  ASSERT_EQ(shaper->GetPatchValueText(0), "") << "as stored";
  // Reading alone keeps the empty text, as the check above shows; it is this call that puts the
  // default formula in its place.
  shaper->OnLoaded();
  EXPECT_EQ(shaper->GetPatchValueText(-1), Ctl_WaveShape2::kDefaultFormula);
  const auto shown = Painted(*shaper, kSize);
  int differing = 0;
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x) differing += shown->Pixel(x, y) != fresh->Pixel(x, y) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0) << "the default formula's curve";
}

// The columns where the formula's picture differs from that of a curve above the window (the
// labels share the curve's colour).
std::set<int> CurveColumns(const char* formula) {
  PanelPatch<Ctl_WaveShape2> patch("WaveShaper2");
  patch.panel->SetPatchValueText(-1, "1000^100");
  const auto without = Painted(*patch.panel, kSize);
  patch.panel->SetPatchValueText(-1, formula);
  const auto with = Painted(*patch.panel, kSize);
  std::set<int> columns;
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x) {
      if (with->Pixel(x, y) != without->Pixel(x, y)) columns.insert(x);
    }
  }
  return columns;
}

TEST(WaveShaperPanelTest, FormulaValuesFarOutsideTheWindow) {
  // The largest double is about 1.8e308, so 1e300 is still finite while 1000^200, or 1e600,
  // becomes infinity. In the first case the value is 0 at x = 0, column 50, and far outside on
  // both sides, so the curve shows only there and in the columns next to it.
  const struct {
    const char* formula;
    std::set<int> columns;
  } cases[] = {
      // The formulas read no exponents: 1000^100 is 1e300.
      {"1000^100*x", {49, 50, 51}},
      // Infinities either side of x = 1 (between columns 59 and 60): a line across the window.
      {"1000^200*(x-1)", {59, 60}},
      {"1000^200*x*0", {}},  // infinity times 0: not a number anywhere
  };
  for (const auto& c : cases) EXPECT_EQ(CurveColumns(c.formula), c.columns) << c.formula;
}

// Makes a plain visual for every module window.
struct VisualFactory : engine_test::RecordingVisualFactory {
  // The caller owns the visual returned. The view kind is ignored and the three module types are
  // treated alike, so a border that differs comes from the module.
  CVisualOb* CreateModuleWindow(CUG& module, int) override { return new CPaintObject(&module); }
};

TEST(WaveShaperPanelTest, TheFormulaAndEnvelopePanelsHaveAThickBorder) {
  VisualFactory visuals;
  const struct {
    const char* type;
    bool thick;
  } cases[] = {{"WaveShaper", false}, {"WaveShaper2", true}, {"Multistage Env", true}};
  for (const auto& c : cases) {
    PanelPatch<CUG> patch(c.type);
    // Declared after patch, so the visual is destroyed before the module it points to.
    const std::unique_ptr<CVisualOb> visual(patch.panel->CreateVisual(view_kind::kPanel));
    ASSERT_NE(visual, nullptr) << c.type;
    EXPECT_EQ(visual->HasFlag(visual_flags::kThickBorder), c.thick) << c.type;
  }
}

}  // namespace
