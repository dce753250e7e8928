// Indicators: a round amber LED behind glass, and a bar graph of twenty segments in a dark well,
// green rising to amber and red.
#include "art.h"

namespace ovskin {
namespace {

constexpr Colour kLensOffTop{100, 66, 38};
constexpr Colour kLensOffBottom{44, 28, 18};
constexpr Colour kLensOnEdge{255, 132, 24};
constexpr Colour kGlint{255, 255, 255};
constexpr Colour kWellEdge{30, 33, 38};
constexpr Colour kWell{9, 10, 12};
constexpr Colour kGreen{70, 214, 96};
constexpr Colour kRed{246, 72, 52};

constexpr int kSegments = 20;
constexpr double kSegmentPitch = 4;
constexpr double kGraphWidth = 12;

Colour SegmentColour(int index) {
  if (index >= 17) return kRed;
  if (index >= 13) return palette::kAmber;
  return kGreen;
}

}  // namespace

void DrawLed(Canvas& canvas, double top, bool on) {
  const Vec centre{6, top + 6};
  canvas.Fill(Disc{centre, 5.75}, Solid{palette::kOutline});
  if (on) {
    canvas.Fill(Disc{centre, 4.75}, RadialGradient{{centre.x - 0.5, centre.y - 0.5}, 5, palette::kAmberCore, kLensOnEdge});
  } else {
    canvas.Fill(Disc{centre, 4.75}, VerticalGradient{centre.y - 4.75, kLensOffTop, centre.y + 4.75, kLensOffBottom});
  }
  canvas.Fill(Disc{{centre.x - 1.5, centre.y - 1.7}, 1.4}, Solid{kGlint, on ? 0.6 : 0.28});
}

void DrawBarGraph(Canvas& canvas, double top, bool lit) {
  const double height = kSegments * kSegmentPitch;
  canvas.Fill(RoundRect{{0, top, kGraphWidth, top + height}, 0}, Solid{kWellEdge});
  canvas.Fill(RoundRect{{1, top, kGraphWidth - 1, top + height}, 0}, Solid{kWell});
  // Segment i (from the bottom) fills the lower three rows of its four; a lit height of 4 n
  // thus shows n whole segments.
  for (int i = 0; i < kSegments; ++i) {
    const double bottom = top + height - i * kSegmentPitch;
    const Box segment{2, bottom - 3, kGraphWidth - 2, bottom};
    const Colour colour = lit ? SegmentColour(i) : Mix(kWell, SegmentColour(i), 0.2);
    canvas.Fill(RoundRect{segment, 0}, Solid{colour});
    canvas.Fill(RoundRect{{segment.left, segment.top, segment.right, segment.top + 1}, 0},
                Solid{{255, 255, 255}, lit ? 0.3 : 0.06});
  }
}

}  // namespace ovskin
