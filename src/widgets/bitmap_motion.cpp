/*
 * Supplies the arithmetic behind the bitmap controls' dragging and drawing. RotaryStep turns two
 * pointer positions into a signed step and keeps its state in the caller's indicator, while
 * DrawKnobOrBar splits a picture into parts that Blit checks against the image before blending.
 */
#include "widgets/bitmap_motion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "skins/anim_bitmap.h"

namespace bitmap_motion {

int ModeOf(const CAnimBitmap* image) { return image != nullptr ? image->GetOrientation() : kUnset; }

bool IsLinearOrRotary(int mode) { return mode == kVertical || mode == kHorizontal || mode == kRotary; }

bool CtrlHeld() { return platform::ui::GetKeyState(platform::ui::VK_CONTROL) < 0; }

double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

int HeldToInt(double value) {
  // Clamp lets NaN through, and converting NaN to int is undefined.
  if (std::isnan(value)) return 0;
  constexpr double kLow = std::numeric_limits<int>::min();
  constexpr double kHigh = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(value, kLow, kHigh));
}

bool WantsMouse(const CAnimBitmap* image) {
  if (image == nullptr) return true;
  return image->GetKind() != anim_bitmap_kind::kBarGraph && image->GetOrientation() != kUnset;
}

Point PreferredSize(const CAnimBitmap* image) { return image != nullptr ? image->GetPaddedFrameSize() : Point{20, 20}; }

bool InsideImage(const CAnimBitmap& image, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t rows) {
  return left >= 0 && top >= 0 && width > 0 && rows > 0 && left + width <= image.GetWidth() &&
         top + rows <= image.GetHeight();
}

std::int64_t StepRounds(std::int64_t lastFrame) { return std::min<std::int64_t>(lastFrame, 100); }

int ArrowDirection(unsigned key) {
  if (key == platform::ui::VK_UP || key == platform::ui::VK_RIGHT) return 1;
  if (key == platform::ui::VK_DOWN || key == platform::ui::VK_LEFT) return -1;
  return 0;
}

double RotaryStep(std::int64_t width, std::int64_t height, Point now, Point last, float& indicator, float keep) {
  const auto hw = static_cast<double>(width / 2);
  const auto hh = static_cast<double>(height / 2);
  const double x = static_cast<double>(now.x) - hw;
  const double y = static_cast<double>(now.y) - hh;
  const double lastX = static_cast<double>(last.x) - hw;
  const double lastY = static_cast<double>(last.y) - hh;
  const double span = static_cast<double>(width) + static_cast<double>(height);
  // The weight grows with distance from the centre and stops at 1: in a 100 x 100 control, a point
  // 50 to the right of the centre gives 0.5.
  const double r = span > 0.0 ? std::min(1.0, 2.0 * (std::fabs(x) + std::fabs(y)) / span) : 0.0;
  double a = std::atan2(y, x) - std::atan2(lastY, lastX);
  // Takes the short way across the seam of atan2: from 3.1 to -3.1 the difference of -6.2 becomes
  // about 0.08.
  if (a > std::numbers::pi) a -= 2.0 * std::numbers::pi;
  if (a < -std::numbers::pi) a += 2.0 * std::numbers::pi;
  const double turn = r * a * 20.0;
  const double dy = static_cast<double>(now.y) - last.y;
  // The vertical move counts less in the comparison as the pointer leaves the centre line: fully
  // at x 0, half at 5, not at all from 10.
  const double k = std::max(0.0, 1.0 - 0.1 * std::min(std::fabs(x), 10.0));
  const float step = 1.0f - keep;
  // A running vote. With keep 0.9, one circling move takes 0 to 0.1 and a vertical one then takes
  // it to -0.01, switching the result to -dy.
  indicator = std::fabs(turn) > std::fabs(k * dy) ? keep * indicator + step : keep * indicator - step;
  return indicator > 0.0f ? turn : -dy;
}


void Blit(const CAnimBitmap& image, Blend blend, platform::gfx::Dc& dc, std::int64_t x, std::int64_t y, std::int64_t width,
          std::int64_t rows, std::int64_t sourceX, std::int64_t sourceY) {
  if (!InsideImage(image, sourceX, sourceY, width, rows)) return;
  (image.*blend)(dc, HeldToInt(static_cast<double>(x)), HeldToInt(static_cast<double>(y)), static_cast<std::int32_t>(width),
                 static_cast<std::int32_t>(rows), static_cast<std::int32_t>(sourceX), static_cast<std::int32_t>(sourceY));
}

void DrawKnobOrBar(const CAnimBitmap& image, Blend blend, platform::gfx::Dc& dc, Point origin, int offset) {
  const std::int64_t w = image.GetFrameSize().x;
  const std::int64_t h = image.GetFrameSize().y;
  if (image.GetKind() == anim_bitmap_kind::kKnob) {
    Blit(image, blend, dc, origin.x, origin.y, w, h, 0, offset);
  } else if (image.GetKind() == anim_bitmap_kind::kBarGraph) {
    // The bar fills from the bottom. With h 100 and offset 30, the lower 30 rows come from source
    // row 70 and the upper 70 from row 100, the start of the unlit frame.
    const std::int64_t lit = std::clamp<std::int64_t>(offset, 0, std::max<std::int64_t>(h, 0));
    Blit(image, blend, dc, origin.x, std::int64_t{origin.y} + h - lit, w, lit, 0, h - lit);
    Blit(image, blend, dc, origin.x, origin.y, w, h - lit, 0, h);
  }
}

}  // namespace bitmap_motion
