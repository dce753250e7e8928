// The "Multistage Env" panel's visuals and paint: grid, time ruler, level labels, the envelope and
// the zoom icons.
#include <algorithm>
#include <string>

#include "document/visual_factory.h"
#include "gui/layout_groups.h"
#include "modules/ui/ctl_env_edit.h"
#include "modules/ui/panel_area.h"
#include "platform/gfx/colour.h"
#include "platform/gfx/dc.h"
#include "platform/os/numbers.h"
#include "skins/skin_text_style.h"
#include "widgets/param_controls.h"
#include "widgets/text_label.h"

namespace {

using platform::gfx::ColourRef;
using platform::gfx::Dc;

constexpr ColourRef kGridColour = platform::gfx::Rgb(0, 100, 0);
constexpr ColourRef kCurveColour = platform::gfx::Rgb(0, 255, 0);
constexpr ColourRef kCurrentColour = platform::gfx::Rgb(255, 255, 255);
constexpr int kLabelRoom = 100;  // pixels a centred tick label may reach into the window

// The zoom icons, 24 x 11: a magnifier with a plus (zoom in) and one with a minus (zoom out).
// '.' button face, '#' button text, '-' button shadow, 'w' button highlight.
constexpr const char* kZoomIcons[] = {
    "..###.........###.......", ".#www#.......#www#......", "#ww#ww#.....#wwwww#.....",
    "#w###w#.....#w###w#.....", "#ww#ww#.....#wwwww#.....", ".#www#.......#www#......",
    "..###-........###-......", ".....-#..........-#.....", "......-#..........-#....",
    ".......-#..........-#...", "........-#..........-#..",
};

constexpr int kEditStyle = 1;

// Far views put points far outside any window: held where an int and the line walker cope.
int Pixel(double coordinate) {
  constexpr double kFar = 1.0e8;
  if (!(coordinate > -kFar)) return static_cast<int>(-kFar);
  return static_cast<int>(std::min(coordinate, kFar));
}

// The sustain mark, 6 x 6 from (left, top): bottom, lower right, middle, upper left, top.
void SustainGlyph(Dc& dc, int left, int top) {
  const Point strokes[] = {{left, top + 6},     {left + 6, top + 6}, {left + 6, top + 3},
                           {left, top + 3},     {left, top},         {left + 6, top}};
  dc.Polyline(strokes);
}

void ZoomIcons(Dc& dc, int left, int top) {
  using namespace platform::gfx;
  for (int row = 0; row < 11; ++row) {
    for (int column = 0; column < 24; ++column) {
      int colour = kColourButtonFace;
      switch (kZoomIcons[row][column]) {
        case '#': colour = kColourButtonText; break;
        case '-': colour = kColourButtonShadow; break;
        case 'w': colour = kColourButtonHighlight; break;
        default: break;
      }
      dc.SetPixel(left + column, top + row, GetSysColor(colour));
    }
  }
}

}  // namespace

void Ctl_Env_Edit::BuildVisual(ModuleFrame& frame) {
  Ctl_SelfDrawing::BuildVisual(frame);
  auto* row = new CGroup;
  row->SetFlag(visual_flags::kTemporary, true);
  row->SetTabOrder(1);
  const auto add = [row](CVisualOb* child, int column) {
    child->SetFlag(visual_flags::kTemporary, true);
    row->AddChildAt(child, 0, column);
  };
  const auto edit = [&](std::size_t parameter, int column) {
    auto* field = new CMyEdit(kEditStyle);
    field->SetParameter(segment_parameters_[parameter]);
    field->SetTabOrder(static_cast<int>(parameter) + 1);
    add(field, column);
    return field;
  };
  edit(0, 2)->SetWidthInChars(2);
  add(new CMyTextLabel("T", {}, true), 3);
  edit(1, 4);
  add(new CMyTextLabel("L", {}, true), 5);
  edit(2, 6);
  frame.AddChild(row);
}

void Ctl_Env_Edit::OnPaint(platform::ui::Window& window, Dc& dc) {
  Paint(dc, ClientSizeOf(window), PanelSkinOf(window), dynamic_cast<CVisualOb*>(&window));
}

void Ctl_Env_Edit::Paint(Dc& dc, Point size, const SkinInfo& skin, CVisualOb* children) const {
  const int w = size.x;
  const int h = size.y;
  if (w < 2 || h < 2) return;
  const int mid = h / 2;
  const float pps = static_cast<float>(w) / span_;
  PanelArea area(dc, size);

  area.UsePen(kGridColour);
  dc.MoveTo(0, mid);
  dc.LineTo(w, mid);
  dc.MoveTo(w / 2, 0);
  dc.LineTo(w / 2, h);

  SkinTextStyle style(skin, dc, "tty", static_cast<int>(platform::gfx::kAlignCentre));
  const int char_height = dc.GetTextExtentPoint32("0").cy;
  const bool fine = pps > 400.0f;
  const float step = fine ? 0.01f : 0.1f;
  const int tick_decimals = fine ? 2 : 1;
  const int every = (static_cast<int>(50.0f / (step * pps)) + 3) / 5;
  const long long label_every = every < 1 ? 1 : 5LL * every;
  // Single precision on purpose: the ticks drift as the ruler always has.
  float time = 0.0f;
  for (long long k = 0;; ++k, time += step) {
    const int x = Pixel((time + offset_) * pps);
    // A view panned far right starts thousands of ticks left of the window: those cost nothing.
    if (x >= -kLabelRoom) {
      const int half = k % 10 == 0 ? 4 : 2;
      dc.MoveTo(x, mid - half);
      dc.LineTo(x, mid + half);
      if (k % label_every == 0) dc.TextOut(x, mid - half - char_height, platform::os::FormatFixed(time, tick_decimals, 2));
    }
    if (x >= w) break;  // the last tick's label may still reach in
  }

  dc.SetTextAlign(platform::gfx::kAlignLeft);
  for (const int volts : {-10, -5, 0, 5, 10}) {
    dc.TextOut(w / 2 + 2, Pixel(mid - volts * 0.05 * h - char_height / 2), platform::os::FormatFixed(volts, 1, 2));
  }
  style.Restore();

  const std::vector<EnvelopePoint>& points = envelope_.points;
  Point from{Pixel(offset_ * pps), mid};
  for (std::size_t i = 0; i < points.size(); ++i) {
    const bool current = static_cast<int>(i) == current_;
    area.UsePen(current ? kCurrentColour : kCurveColour);
    const Point at{Pixel((points[i].time + offset_) * pps), Pixel(mid - points[i].level * (h / 2))};
    dc.MoveTo(from.x, from.y);
    dc.LineTo(at.x, at.y);
    OutlineSquare(dc, at.x - 3, at.y - 3, 6);
    if (static_cast<int>(i) == envelope_.sustain) {
      const int top = at.y - 3;
      SustainGlyph(dc, at.x - 3, top < 7 ? top + 8 : top - 8);
    }
    from = at;
  }

  if (children != nullptr) children->PaintChildren(dc);
  ZoomIcons(dc, w - 25, 1);
}
