// The analysis panels' paint into a bitmap of the panel's size: the analyser's grid, ticks,
// labels and curves on both axes, its goldens, panels of any size and scale text, and the
// frequency-response test's cross; both in their windows, the analyser also without a skin.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>

#include "analyser_patch.h"
#include "document/plug.h"
#include "modules/analysis/ctl_freq_resp.h"
#include "modules/ui/panel_screens.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/dc.h"
#include "platform/gfx/font_catalogue.h"
#include "skins/skin_manager.h"
#include "support/golden.h"

namespace analysis_test {
namespace {

using platform::gfx::Bitmap;
using platform::gfx::Dc;

// Each test paints a panel into a bitmap that starts black, then reads pixels back or compares the
// whole picture with a golden. The analyser tests mostly take their panel from AnalyserPatch, run
// a number of analyses so that the display holds a known spectrum, and then paint through Painted.
// Ticks are recognised by the grid colour in the bottom row, and stray drawing by pixels that are
// no longer black around the panel. The last test sends the same panels through their windows and
// expects the pixels of the direct paint.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kGrid = 0x005000;
constexpr std::uint32_t kCurve = 0x00FF00;
constexpr int kWidth = 128;
constexpr int kHeight = 50;
// These rows belong to a panel 50 pixels high, so they change together with kHeight. None of them
// is the bottom row, 49, which leaves that row free for finding the ticks.
constexpr int kGridRows[] = {3, 16, 30, 43};

class AnalyserPaintTest : public ::testing::Test {
 protected:
  // The font set is fixed before any test paints, because the goldens compare the pixels of the
  // labels as well.
  void SetUp() override { platform::gfx::UseFixedFontSet(); }

  // The panel painted on a black bitmap of its size.
  static std::shared_ptr<Bitmap> Painted(const Ctl_FreqAn& panel, Point size = {kWidth, kHeight}) {
    // The bitmap is not cleared here: the tests count on a new one being black and read kBlack as
    // "nothing drawn".
    std::shared_ptr<Bitmap> bitmap = Bitmap::Create(size.x, size.y);
    Dc dc;
    dc.SelectObject(bitmap);
    panel.Paint(dc, size, &SkinManager::BuiltInSkin());
    return bitmap;
  }

  // The columns of the bottom row in the grid colour: where the ticks stand.
  static std::set<int> TickColumns(const Bitmap& bitmap) {
    // A tick counts only while its bottom pixel still has the grid colour. A curve drawn over it
    // there would take the column out of the set, so callers compare ticks with a curve that stays
    // clear of them.
    std::set<int> columns;
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (bitmap.Pixel(x, bitmap.Height() - 1) == kGrid) columns.insert(x);
    }
    return columns;
  }
};

TEST(AnalyserLabels, KilohertzWithOneDecimalAboveNineHundredNinetyNineHertz) {
  // 999.5 is the edge case: it is below 1000 but already gets the kilohertz form, where one
  // decimal rounds 0.9995 to 1 and the ".0" is dropped. 1500 keeps its decimal.
  const struct {
    double hz;
    const char* label;
  } cases[] = {{20000, "20k"}, {1500, "1.5k"}, {1000, "1k"}, {999.5, "1k"}, {900, "900"}, {20, "20"}};
  for (const auto& c : cases) EXPECT_EQ(FrequencyLabel(c.hz), c.label) << c.hz;
}

TEST_F(AnalyserPaintTest, TheLogAxisHasItsGridAndTicksAtTheDecades) {
  AnalyserPatch patch;  // -100 dB everywhere: the curve lies below the panel
  const auto bitmap = Painted(*patch.panel);
  for (const int y : kGridRows) {
    SCOPED_TRACE(y);
    // From column 15 on, each grid row must be covered by grid or by label text, whichever lies on
    // top. Left of that nothing is asserted.
    for (int x = 15; x < kWidth; ++x) ASSERT_NE(bitmap->Pixel(x, y), kBlack) << x << ": neither grid nor label";
    if (y == 3) continue;  // the frequency labels lie over the top row
    // Right of column 40 the three lower rows have to be pure grid, so a label or a piece of curve
    // there fails.
    for (int x = 40; x < kWidth; ++x) ASSERT_EQ(bitmap->Pixel(x, y), kGrid) << x;
  }
  // The gaps are 38 and 39 columns, the even spacing that equal frequency ratios get on a log
  // axis. The black pixel to the right of each shows that a tick is one column wide.
  for (const int x : {39, 77, 116}) {
    EXPECT_EQ(bitmap->Pixel(x, kHeight - 1), kGrid) << x;
    EXPECT_EQ(bitmap->Pixel(x + 1, kHeight - 1), kBlack) << x + 1;
  }
}

TEST_F(AnalyserPaintTest, TheLinearAxisHasATickPerKilohertzUpToHalfTheRate) {
  AnalyserPatch patch;
  patch.Set("Frequency Scale", "0");
  std::set<int> expected;
  // Half the rate spans the whole width, and the integer division rounds down: 1000 Hz gives
  // 256000 / 44100 = 5 and 20000 Hz gives 116. The list ends at 20 kHz, so a tick for 21 kHz at
  // column 121 would fail the comparison.
  for (int hz = 1000; hz <= 20000; hz += 1000) expected.insert(kWidth * 2 * hz / 44100);
  // A set merges equal columns, so the size proves that the 20 ticks are all apart before the
  // painted ones are compared.
  ASSERT_EQ(expected.size(), 20u);
  EXPECT_EQ(*expected.rbegin(), 116);
  EXPECT_EQ(*expected.begin(), 5);
  EXPECT_EQ(TickColumns(*Painted(*patch.panel)), expected);
}

TEST_F(AnalyserPaintTest, WithoutASampleRateTheLinearAxisHasNoTicks) {
  const std::unique_ptr<CDocOb> made = CDocOb::CreateByName("Freq Analyser");
  auto& panel = dynamic_cast<Ctl_FreqAn&>(*made);
  panel.GetPlug("Frequency Scale")->SetValueText("0");
  // The panel was made by name alone, with no engine half to give a sample rate. This checks that
  // premise, since the empty result would mean little otherwise.
  ASSERT_EQ(panel.GetEngineMaster(), nullptr);
  EXPECT_TRUE(TickColumns(*Painted(panel)).empty());
}

TEST_F(AnalyserPaintTest, AConvergedSineAtAnEighthOfTheRatePeaksAtAQuarterOfTheWidth) {
  AnalyserPatch patch;
  patch.Set("Frequency Scale", "0");
  // An eighth of the rate is a quarter of half the rate, and half the rate is the panel's full
  // width: 128 / 4 = column 32.
  patch.bench.FeedSine(patch.analyser, "Signal in", 44100.0 / 8, 1.0);
  // The linear values move only a quarter of the way to the new spectrum with each analysis, so
  // the peak needs many of them to climb from -100 dB to the top rows.
  patch.RunAnalyses(40);
  const auto bitmap = Painted(*patch.panel);
  EXPECT_EQ(bitmap->Pixel(32, 1), kCurve);
  EXPECT_EQ(bitmap->Pixel(32, 2), kCurve);
}

TEST_F(AnalyserPaintTest, TwoTonesOnBothAxes) {
  AnalyserPatch patch;
  patch.bench.FeedSignal(patch.analyser, "Signal in", [](sample_clock t) {
    const double seconds = static_cast<double>(t) / 44100.0;
    return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 1000.0 * seconds) +
                              0.05 * std::sin(2 * std::numbers::pi * 6000.0 * seconds));
  });
  patch.RunAnalyses(30);
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(*patch.panel), "panel_freq_analyser_log"));
  // No analysis runs between the two paints, so both goldens show the same captured sound and
  // differ only by the axis.
  patch.Set("Frequency Scale", "0");
  EXPECT_TRUE(gfx_test::MatchesGolden(*Painted(*patch.panel), "panel_freq_analyser_linear"));
}

// Painted with the panel's origin inside a larger bitmap: nothing outside the panel changes.
bool DrawsOnlyWithin(const std::function<void(Dc&, Point)>& paint, Point size) {
  // With a size of 128 x 50 the bitmap is 144 x 66, and the panel covers columns 8 to 135 and rows
  // 8 to 57. An empty size leaves a 16 x 16 bitmap in which every pixel counts as outside.
  constexpr int kMargin = 8;
  const auto bitmap = Bitmap::Create(size.x + 2 * kMargin, size.y + 2 * kMargin);
  Dc dc;
  dc.SelectObject(bitmap);
  // Moving the origin lets the panel paint from its own (0, 0), while pixels at negative
  // coordinates land in the margin instead of being lost at the bitmap's edge.
  dc.SetViewportOrg(kMargin, kMargin);
  paint(dc, size);
  for (int y = 0; y < bitmap->Height(); ++y) {
    const bool inside_rows = y >= kMargin && y < kMargin + size.y;
    for (int x = 0; x < bitmap->Width(); ++x) {
      const bool inside = inside_rows && x >= kMargin && x < kMargin + size.x;
      if (!inside && bitmap->Pixel(x, y) != kBlack) return false;
    }
  }
  return true;
}

TEST_F(AnalyserPaintTest, PanelsOfAnySizeAndScaleTextDrawWithinTheirArea) {
  AnalyserPatch patch;
  patch.bench.FeedSine(patch.analyser, "Signal in", 3000.0, 1.0);
  patch.RunAnalyses(3);
  const std::unique_ptr<CDocOb> response = CDocOb::CreateByName("Freq Response Test");
  const auto& test_panel = dynamic_cast<const Ctl_FreqResp&>(*response);
  // 32767 is the largest signed 16-bit value. The other side stays at 12 so that the bitmap
  // remains small in spite of the extreme length.
  for (const Point size : {Point{0, 0}, Point{1, 1}, Point{32767, 12}, Point{12, 32767}, Point{kWidth, kHeight}}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    // Besides the two valid choices there are an empty text, a name in place of a number and a
    // negative number. Only the painted area is checked, not which axis such a text selects.
    for (const char* scale : {"0", "1", "", "Linear", "-7"}) {
      SCOPED_TRACE(scale);
      patch.Set("Frequency Scale", scale);
      EXPECT_TRUE(DrawsOnlyWithin([&](Dc& dc, Point area) { patch.panel->Paint(dc, area, &SkinManager::BuiltInSkin()); }, size));
    }
    // This panel takes neither a skin nor a scale, so one paint for each size is enough.
    EXPECT_TRUE(DrawsOnlyWithin([&](Dc& dc, Point area) { test_panel.Paint(dc, area); }, size));
  }
}

TEST_F(AnalyserPaintTest, TheResponseTestShowsItsCrossAndItsFlatCurvesLieOnTheBottomEdge) {
  const std::unique_ptr<CDocOb> made = CDocOb::CreateByName("Freq Response Test");
  const auto bitmap = Bitmap::Create(100, 100);
  Dc dc;
  dc.SelectObject(bitmap);
  dynamic_cast<const Ctl_FreqResp&>(*made).Paint(dc, {100, 100});
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      // Row 50 and column 50 are the cross and all other pixels must be black. That includes the
      // bottom row, where only the foot of the vertical line may show.
      ASSERT_EQ(bitmap->Pixel(x, y), x == 50 || y == 50 ? 0x006400u : kBlack) << x << ", " << y;
    }
  }
  EXPECT_TRUE(gfx_test::MatchesGolden(*bitmap, "panel_freq_response"));
}

TEST_F(AnalyserPaintTest, BothPanelsPaintTheirWindowsAndTheAnalyserHasNoLabelsWithoutASkin) {
  const std::unique_ptr<CDocOb> response = CDocOb::CreateByName("Freq Response Test");
  // The golden is the one used for the direct paint above, so painting through the window must not
  // change a pixel.
  panel_test::OwnerDrawnScreen cross(dynamic_cast<Ctl_FreqResp&>(*response), {0, 0, 100, 100});
  EXPECT_TRUE(gfx_test::MatchesGolden(*cross.Shot(), "panel_freq_response"));

  AnalyserPatch patch;
  patch.bench.FeedSine(patch.analyser, "Signal in", 1000.0, 0.5);
  patch.RunAnalyses(3);
  // This is taken after the last analysis, so the direct paint and both window shots below show
  // the same spectrum.
  const auto painted = Painted(*patch.panel);
  panel_test::OwnerDrawnScreen skinned(*patch.panel, {0, 0, kWidth, kHeight});
  const auto shot = skinned.Shot();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(shot->Pixel(x, y), painted->Pixel(x, y)) << x << ", " << y;
  }
  panel_test::OwnerDrawnScreen unskinned(*patch.panel, {0, 0, kWidth, kHeight}, false);
  const auto bare = unskinned.Shot();
  std::set<std::uint32_t> colours;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) colours.insert(bare->Pixel(x, y));
  }
  // The sets must be equal: a label in a colour of its own would add a fourth entry, and a missing
  // curve would leave only two.
  EXPECT_EQ(colours, (std::set<std::uint32_t>{kBlack, kGrid, kCurve}));
  EXPECT_EQ(TickColumns(*bare), TickColumns(*shot)) << "every tick a short one";
}

}  // namespace
}  // namespace analysis_test
