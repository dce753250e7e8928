// Buttons: a grey face with a dark outline, raised when up and sunk when down; a push button
// carries an indicator bar that lights amber when down. Arrow buttons are light squares with a
// black triangle that moves one pixel right and down when pressed.
#include <array>
#include <cmath>

#include "art.h"

namespace ovskin {
namespace {

constexpr Colour kFaceTop{132, 138, 146};
constexpr Colour kFaceBottom{88, 94, 102};
constexpr Colour kPressedTop{78, 83, 90};
constexpr Colour kPressedBottom{104, 110, 118};
constexpr Colour kHighlight{186, 192, 200};
constexpr Colour kUnlit{62, 50, 38};
constexpr Colour kArrowTop{218, 222, 228};
constexpr Colour kArrowBottom{172, 178, 186};
constexpr Colour kArrowPressedTop{186, 191, 198};
constexpr Colour kArrowPressedBottom{150, 156, 164};
constexpr Colour kArrowEdge{112, 118, 126};
constexpr Colour kBlack{0, 0, 0};

Box Inset(const Box& box, double by) { return {box.left + by, box.top + by, box.right - by, box.bottom - by}; }
Box Moved(const Box& box, double dx, double dy) { return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy}; }

// A one-pixel band along the top (or bottom) edge inside a rounded face.
void FillEdge(Canvas& canvas, const RoundRect& face, double dy, const Rgba& colour) {
  canvas.Fill(Difference{face, RoundRect{Moved(face.box, 0, dy), face.radius}}, Solid{colour.colour, colour.alpha});
}

}  // namespace

void DrawButton(Canvas& canvas, double top, double height, bool down) {
  const double width = canvas.Width();
  const Box frame{0, top, width, top + height};
  const double radius = height >= 20 ? 4 : 3.5;
  canvas.Fill(RoundRect{frame, radius}, Solid{palette::kOutline});
  const RoundRect face{Inset(frame, 1), radius - 1};
  if (down) {
    canvas.Fill(face, VerticalGradient{face.box.top, kPressedTop, face.box.bottom, kPressedBottom});
    FillEdge(canvas, face, 1.5, {palette::kShadow, 0.6});
  } else {
    canvas.Fill(face, VerticalGradient{face.box.top, kFaceTop, face.box.bottom, kFaceBottom});
    FillEdge(canvas, face, 1, {kHighlight, 0.55});
    FillEdge(canvas, face, -1, {palette::kShadow, 0.35});
  }
  // The indicator, one pixel lower when the button is down.
  const double barWidth = width >= 32 ? 14 : 8;
  const double barHeight = height >= 20 ? 4 : 3;
  const double left = (width - barWidth) / 2;
  const double barTop = top + std::floor((height - barHeight) / 2) + (down ? 1 : 0);
  const Box bar{left, barTop, left + barWidth, barTop + barHeight};
  if (down) {
    canvas.Fill(RoundRect{Inset(bar, -2.5), 3.5}, Solid{palette::kAmber, 0.22});
    canvas.Fill(RoundRect{Inset(bar, -1.2), 2.2}, Solid{palette::kAmber, 0.35});
    canvas.Fill(RoundRect{bar, 1.2}, Solid{palette::kAmber});
    canvas.Fill(RoundRect{{bar.left + 1, bar.top + 0.5, bar.right - 1, bar.top + barHeight / 2}, 0.8},
                Solid{palette::kAmberCore, 0.8});
  } else {
    canvas.Fill(RoundRect{Inset(bar, -1), 2.2}, Solid{palette::kShadow, 0.6});
    canvas.Fill(RoundRect{bar, 1.2}, Solid{kUnlit});
  }
}

void DrawArrow(Canvas& canvas, double top, int direction, bool down) {
  const RoundRect square{{0, top, 16, top + 16}, 4};
  canvas.Fill(square, down ? VerticalGradient{top, kArrowPressedTop, top + 16, kArrowPressedBottom}
                           : VerticalGradient{top, kArrowTop, top + 16, kArrowBottom});
  FillEdge(canvas, square, down ? 1 : -1, {kArrowEdge, 0.6});
  // Corners at the centres of the tip pixel and of the base's end pixels; grown by half a
  // pixel, so that those pixels are inked whole.
  const double shift = down ? 1 : 0;
  const auto at = [&](double x, double y) { return Vec{x + 0.5 + shift, top + y + 0.5 + shift}; };
  const std::array<Triangle, 3> triangles{{
      {at(4, 8), at(11, 3), at(11, 13), 0.5},
      {at(11, 8), at(4, 3), at(4, 13), 0.5},
      {at(8, 12), at(3, 4), at(13, 4), 0.5},
  }};
  canvas.Fill(triangles[static_cast<std::size_t>(direction)], Solid{kBlack});
}

}  // namespace ovskin
