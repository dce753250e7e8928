#pragma once
// The pictures of the default skin, each drawn in code on a canvas of its own. Frames are stacked
// from top to bottom; the frame descriptions that go with them are in images.cpp.

#include "canvas.h"

namespace ovskin {

// The skin's shared palette.
namespace palette {
inline constexpr Colour kPanel{46, 52, 59};
inline constexpr Colour kLine{150, 160, 172};
inline constexpr Colour kPointer{240, 240, 240};
inline constexpr Colour kOutline{18, 20, 24};
inline constexpr Colour kShadow{12, 14, 17};
inline constexpr Colour kAmber{255, 178, 64};
inline constexpr Colour kAmberCore{255, 228, 160};
}  // namespace palette

// background: 64 x 64, seamless.
Canvas DrawBackground();
// lines: the rounded frame cell and its two line strips.
Canvas DrawLines();
// One frame of a knob of size x size at row top, its pointer at the angle (0 up, clockwise).
void DrawKnob(Canvas& canvas, double top, double size, double degrees);
// The slider images: the track, then the handle beyond it.
Canvas DrawSlider(bool vertical);
// A push button frame of the canvas's width and the given height at row top.
void DrawButton(Canvas& canvas, double top, double height, bool down);
// A 16 x 16 arrow button frame at row top. direction: 0 left, 1 right, 2 down.
void DrawArrow(Canvas& canvas, double top, int direction, bool down);
void DrawLed(Canvas& canvas, double top, bool on);
// A 12 x 80 bar graph frame of 20 segments from the bottom.
void DrawBarGraph(Canvas& canvas, double top, bool lit);

}  // namespace ovskin
