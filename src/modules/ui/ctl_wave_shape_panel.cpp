// The panels of "WaveShaper" and "WaveShaper2": the grid in volts, the dragged points, the
// formula's curve and its edit field.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "document/visual_factory.h"
#include "gui/visual_ob.h"
#include "modules/ui/ctl_wave_shape.h"
#include "modules/ui/ctl_wave_shape2.h"
#include "modules/ui/panel_area.h"
#include "platform/gfx/dc.h"
#include "platform/os/numbers.h"
#include "platform/ui/window.h"
#include "skins/skin_text_style.h"
#include "widgets/param_controls.h"

namespace {

using platform::gfx::Dc;

constexpr platform::gfx::ColourRef kGridColour = platform::gfx::Rgb(0, 100, 0);
constexpr platform::gfx::ColourRef kCurveColour = platform::gfx::Rgb(0, 255, 0);
// Leaves 2.5% of the panel free at each end of the -5..+5 V span. FormulaRow holds half of this
// value as its literal 0.475, so the two must change together or the curve leaves the grid.
constexpr double kFormulaScale = 0.95;
constexpr int kFormulaEditStyle = 1;

// Pixel 50 is 0 V, so 58 gives 0.8. Rows grow downward, so a caller negates the result for y: row
// 30 gives -2 and is shown as 2.0.
double Volts(int pixels) { return pixels * 0.1 - 5.0; }

// The formula's row for a value: off the window, an infinity or a far value lies just outside
// it, so no conversion overflows; a value that is not a number has no row.
bool FormulaRow(double value, int height, int& row) {
  if (std::isnan(value)) return false;
  // Puts 5 V at 47.5% of the height above the middle: at height 200, trunc(100 - 95 + 0.5) is row
  // 5.
  const double y = std::trunc(height / 2.0 - value * height * 0.475 * 0.2 + 0.5);
  row = !(y > -1.0) ? -1 : y < height ? static_cast<int>(y) : height;
  return true;
}

}  // namespace

void Ctl_WaveShape::DrawGrid(Dc& dc, Point size, const SkinInfo& skin, double scale) {
  const int w = size.x;
  const int h = size.y;
  const int cx = w / 2;
  const int cy = h / 2;
  const double r = h * scale / 2;
  const double q = w * scale / 2;
  dc.MoveTo(0, cy);
  dc.LineTo(w, cy);
  dc.MoveTo(cx, 0);
  dc.LineTo(cx, h);
  dc.MoveTo(0, h);
  dc.LineTo(w, 0);
  // k counts half volts: with h = 100 and scale 1, k = 2 lands 10 pixels from the centre, which is
  // 1 V. Of these even values only -10, 0 and 10 divide by 5 and get the longer tick.
  for (int k = -10; k <= 10; k += 2) {
    const int c = static_cast<int>(k * r * 0.1);
    const int b = k % 5 == 0 ? 4 : 2;
    dc.MoveTo(cx - b, cy + c);
    dc.LineTo(cx + b, cy + c);
    dc.MoveTo(cx + c, cy + b);
    dc.LineTo(cx + c, cy - b);
  }
  SkinTextStyle style(skin, dc, "tty", static_cast<int>(platform::gfx::kAlignLeft));
  const int char_height = dc.GetTextExtentPoint32("0").cy;
  for (const int v : {-5, -3, 1, 3, 5}) {
    dc.TextOut(cx + 4, static_cast<int>(cy - char_height / 2 - v * r * 0.2), platform::os::FormatFixed(v, 0, 2));
  }
  dc.SetTextAlign(platform::gfx::kAlignCentre);
  for (const int v : {-4, -2, 0, 2, 4}) dc.TextOut(static_cast<int>(cx + v * q * 0.2), cy + 4, platform::os::FormatFixed(v, 0, 2));
  style.Restore();
}

void Ctl_WaveShape::OnLButtonDown(platform::ui::Window&, unsigned, Point point) { OnPanelButtonDown(point); }

void Ctl_WaveShape::OnMouseMove(platform::ui::Window& window, unsigned, Point point) {
  OnPanelMouseMove(point, platform::ui::GetCapture() == &window);
}

void Ctl_WaveShape::OnLButtonUp(platform::ui::Window&, unsigned, Point) { OnPanelButtonUp(); }

void Ctl_WaveShape::OnPaint(platform::ui::Window& window, Dc& dc) { Paint(dc, ClientSizeOf(window), PanelSkinOf(window)); }

void Ctl_WaveShape::OnPanelButtonDown(Point point) {
  // Cleared first, so a press that hits no point leaves nothing for the later moves and release to
  // act on.
  grabbed_ = -1;
  for (int i = kCurvePointCount - 1; i >= 0; --i) {
    const CurvePoint& p = points_[static_cast<std::size_t>(i)];
    // Half-open, to span exactly 6 pixels: p.x - 3 hits, p.x + 3 misses.
    if (point.x >= p.x - 3 && point.x < p.x + 3 && point.y >= p.y - 3 && point.y < p.y + 3) {
      grabbed_ = i;
      CVisualOb::DragAnchor = point;
      break;
    }
  }
  SetSelected(true, true);
}

void Ctl_WaveShape::OnPanelMouseMove(Point point, bool captured) {
  if (!captured || grabbed_ < 0) return;
  const CurvePoint& from = points_[static_cast<std::size_t>(grabbed_)];
  // In 64 bits: far mouse points must not overflow on the way to the clamps.
  const auto held = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1, kCurvePanelSize + 1)); };
  const CurvePoint moved = MovePoint(grabbed_, held(std::int64_t{from.x} + point.x - CVisualOb::DragAnchor.x),
                                     held(std::int64_t{from.y} + point.y - CVisualOb::DragAnchor.y));
  // Anchored on where the point landed, not on the mouse, so a point stopped by a neighbour waits
  // for the mouse to come back: stopped at x 59 with the mouse at 80, a move to 70 asks for 59 +
  // 70 - 59 = 70 and it stays put.
  CVisualOb::DragAnchor = {moved.x, moved.y};
  Repaint();
}

void Ctl_WaveShape::OnPanelButtonUp() {
  if (grabbed_ < 0) return;
  Repaint();
  grabbed_ = -1;
  // A pixel is 0.1 V and the text keeps one decimal, so positions survive being written and parsed
  // again.
  SetPatchValueText(GetCurrentPatch(), WriteCurveText(points_));
}

void Ctl_WaveShape::Paint(Dc& dc, Point size, const SkinInfo& skin) {
  if (size.x <= 0 || size.y <= 0) return;
  PanelArea area(dc, size);
  area.UsePen(kGridColour);
  DrawGrid(dc, size, skin, 1.0);
  area.UsePen(kCurveColour);
  dc.MoveTo(points_.back().x, points_.back().y);
  for (int i = kCurvePointCount - 2; i >= 0; --i) dc.LineTo(points_[static_cast<std::size_t>(i)].x, points_[static_cast<std::size_t>(i)].y);
  for (const CurvePoint& p : points_) OutlineSquare(dc, p.x - 3, p.y - 3, 6);
  if (grabbed_ < 0) return;
  const CurvePoint& p = points_[static_cast<std::size_t>(grabbed_)];
  SkinTextStyle style(skin, dc, "tty", static_cast<int>(platform::gfx::kAlignLeft));
  dc.TextOut(0, 0, platform::os::FormatFixed(Volts(p.x), 1, 3) + "," + platform::os::FormatFixed(-Volts(p.y), 1, 3));
  style.Restore();
}

void Ctl_WaveShape2::BuildVisual(ModuleFrame& frame) {
  Ctl_WaveShape::BuildVisual(frame);
  auto* formula = new CMyEdit(kFormulaEditStyle);
  formula->SetFlag(visual_flags::kTemporary, true);
  formula->SetParameter(this);
  frame.AddChild(formula);
}

// Leaves grabbed_ at -1, which makes the inherited move and release handlers return at once; a
// release that got further would overwrite the formula with curve text.
void Ctl_WaveShape2::OnPanelButtonDown(Point) { SetSelected(true, true); }

void Ctl_WaveShape2::Paint(Dc& dc, Point size, const SkinInfo& skin) {
  const int w = size.x;
  const int h = size.y;
  if (w <= 0 || h <= 0) return;
  PanelArea area(dc, size);
  area.UsePen(kGridColour);
  DrawGrid(dc, size, skin, kFormulaScale);
  area.UsePen(kCurveColour);
  bool joined = false;
  for (int i = 0; i < w; ++i) {
    // Inverts the grid's horizontal scale: with w = 100, column 50 is 0 V and column 0 about -5.26
    // V, so the curve runs on past -5..+5 V to the panel's edges.
    const double x = (i - w / 2) * 10.0 / (w * kFormulaScale);
    int row = 0;
    if (!FormulaRow(EvaluateAt(x), h, row)) {
      joined = false;  // no number: the line breaks
      continue;
    }
    if (joined) {
      dc.LineTo(i, row);
    } else {
      dc.MoveTo(i, row);
    }
    joined = true;
  }
}
