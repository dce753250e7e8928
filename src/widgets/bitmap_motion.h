#pragma once
// What both families of bitmap controls share: the image's mouse modes, the arithmetic that
// keeps hostile frame facts and points from overflowing, the rotary drag, the sizes and the frame
// drawing.

#include <cstdint>

#include "document/geometry.h"

class CAnimBitmap;
class CSkinBitmap;
namespace platform::gfx {
class Dc;
}  // namespace platform::gfx

namespace bitmap_motion {

// The image's mouse response ("orientation"); -1 unset.
inline constexpr int kUnset = -1;
inline constexpr int kVertical = 0;
inline constexpr int kHorizontal = 1;
inline constexpr int kClick = 2;
inline constexpr int kRotary = 3;
inline constexpr int kStep = 4;

int ModeOf(const CAnimBitmap* image);
bool IsLinearOrRotary(int mode);
bool CtrlHeld();
// A non-finite value counts as 0.
double Finite(double value);
// Truncated toward zero and held to int; NaN gives 0.
int HeldToInt(double value);
// Without an image, or one that responds, the control wants the mouse.
bool WantsMouse(const CAnimBitmap* image);
// The padded frame, or 20 x 20 without an image.
Point PreferredSize(const CAnimBitmap* image);
// Whether rows [top, top + rows) of width columns from left lie inside the image's pixels.
bool InsideImage(const CAnimBitmap& image, std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t rows);
// The last round of a step press: one round of the frames, no more than the whole percents.
std::int64_t StepRounds(std::int64_t lastFrame);
// Arrow keys: +1 for up and right, -1 for down and left, 0 for others.
int ArrowDirection(unsigned key);

// One rotary drag step in a width x height control from last to now: the turn about the centre
// (20 per radian, less near the centre) while the indicator says the user circles, else the
// vertical move. The indicator is smoothed with keep (and 1 - keep) at each step.
double RotaryStep(std::int64_t width, std::int64_t height, Point now, Point last, float& indicator, float keep);

// One of the image's blends (plain or in linear light).
using Blend = void (CSkinBitmap::*)(platform::gfx::Dc&, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t, std::int32_t) const;
// The image part (source, width x rows) at (x, y); a part not wholly inside the image draws nothing.
void Blit(const CAnimBitmap& image, Blend blend, platform::gfx::Dc& dc, std::int64_t x, std::int64_t y, std::int64_t width,
          std::int64_t rows, std::int64_t sourceX, std::int64_t sourceY);
// A knob's frame at the offset, or a bar graph lit to the offset (frame 0 lit, frame 1 unlit).
void DrawKnobOrBar(const CAnimBitmap& image, Blend blend, platform::gfx::Dc& dc, Point origin, int offset);

}  // namespace bitmap_motion
