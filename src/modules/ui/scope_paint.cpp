/*
 * Draws a scope panel in layers: grid lines and ticks, then labels if there is room and a skin,
 * then the traces. One scale maps signal to pixels throughout, so ticks, labels and traces agree.
 * The PanelArea lives through the whole paint and restores the DC when the function ends.
 */
#include "modules/ui/scope_paint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "modules/ui/panel_area.h"
#include "platform/gfx/dc.h"
#include "platform/os/numbers.h"
#include "skins/skin_info.h"
#include "skins/skin_text_style.h"

namespace {

using platform::gfx::ColourRef;
using platform::gfx::Rgb;

constexpr ColourRef kGridColour = Rgb(0, 100, 0);
constexpr ColourRef kTraceAColour = Rgb(0, 255, 0);
constexpr ColourRef kTraceBColour = Rgb(250, 250, 0);
// Pixels per 1.0 of signal (10 V), as a share of the height: 20/43.
constexpr double kHeightPerUnit = 0.4651162790697674;
constexpr int kPoints = 101;
constexpr int kLowestHeightWithLabels = 31;
constexpr int kLowestHeightWithEveryTick = 50;

std::int32_t TraceY(int mid, double scale, int height, float sample) {
  // NaN has to be handled first, since std::clamp would pass it on to an undefined integer
  // conversion.
  if (std::isnan(sample)) return mid;
  // Screen y grows downward, hence the minus. At height 100 a sample of 1.0 lands at 50 - 46.5,
  // truncated to 3.
  return static_cast<std::int32_t>(std::clamp(mid - scale * sample, -1.0, static_cast<double>(height)));
}

}  // namespace

void PaintScope(platform::gfx::Dc& dc, Point size, const ScopeCapture& capture, ScopeTraces shown, const SkinInfo* skin) {
  const int width = size.x;
  const int height = size.y;
  if (width <= 0 || height <= 0) return;
  PanelArea area(dc, size);
  const int mid = height / 2;
  const int centre = width / 2;
  const double scale = height * kHeightPerUnit;

  area.UsePen(kGridColour);
  dc.MoveTo(0, mid);
  dc.LineTo(width, mid);
  dc.MoveTo(centre, 0);
  dc.LineTo(centre, height);
  const int step = height < kLowestHeightWithEveryTick ? 4 : 1;
  for (int volts = -10; volts <= 10; volts += step) {
    const auto y = static_cast<std::int32_t>(mid + volts * scale * 0.1);
    // Multiples of 5 V get longer ticks. In steps of 4 the ticks are -10, -6, -2, 2, 6 and 10, so
    // just the two ends are long.
    const int half = volts % 5 == 0 ? 4 : 2;
    dc.MoveTo(centre - half, y);
    dc.LineTo(centre + half, y);
  }

  if (height >= kLowestHeightWithLabels && skin != nullptr) {
    SkinTextStyle text(*skin, dc, "tty", -1);
    // Raising the text by half the character height centres each label on its tick.
    const int raise = skin->FindFont("tty").GetCharSize().cy / 2;
    for (int volts = -10; volts <= 10; volts += 5) {
      dc.TextOut(centre + 4, static_cast<std::int32_t>(mid - volts * scale * 0.1 - raise), platform::os::FormatFixed(volts, 0, 2));
    }
    if (capture.input_state_error.load(std::memory_order_relaxed)) dc.TextOut(0, 0, "IN STATE ERR!");
    text.Restore();
  }

  std::array<Point, kPoints> points;
  const auto drawTrace = [&](ColourRef colour, bool rowA) {
    area.UsePen(colour);
    for (int k = 0; k < kPoints; ++k) {
      const float sample = rowA ? capture.A(k) : capture.B(k);
      // The product is taken in 64 bits so that a large width cannot overflow it. Point 100 lands
      // on x = width, one past the last column, so the trace reaches the panel's edge.
      points[static_cast<std::size_t>(k)] = {static_cast<std::int32_t>(std::int64_t{k} * width / (kPoints - 1)),
                                             TraceY(mid, scale, height, sample)};
    }
    dc.Polyline(points);
  };
  if (shown.a) drawTrace(kTraceAColour, true);
  if (shown.b) drawTrace(kTraceBColour, false);
}
