// Sliders: a recessed groove with a scale on both sides, and a handle with a light line across
// it that marks the value. Both orientations are drawn from one description in track
// coordinates: "along" the groove and "across" it; light always comes from above.
#include <cmath>

#include "art.h"

namespace ovskin {
namespace {

constexpr double kTrackLength = 104;
constexpr double kWidth = 24;
constexpr double kHandleLength = 12;
// Where the handle's centre lies at the two ends of its travel (its top or left goes 2 to 90).
constexpr double kFirstCentre = 8;
constexpr double kLastCentre = 96;
constexpr int kTicks = 11;

constexpr Colour kRimTop{24, 27, 31};
constexpr Colour kRimBottom{92, 100, 110};
constexpr Colour kGroove{10, 11, 13};
constexpr Colour kTick{116, 125, 136};
constexpr Colour kHandleTop{156, 161, 168};
constexpr Colour kHandleBottom{98, 103, 110};
constexpr Colour kHandleHighlight{196, 201, 208};

struct Track {
  bool vertical;
  // A box given along and across the track.
  Box Oriented(double along0, double along1, double across0, double across1) const {
    return vertical ? Box{across0, along0, across1, along1} : Box{along0, across0, along1, across1};
  }
};

void DrawGroove(Canvas& canvas, const Track& track) {
  const Box rim = track.Oriented(3, kTrackLength - 3, kWidth / 2 - 3, kWidth / 2 + 3);
  canvas.Fill(RoundRect{rim, 3}, VerticalGradient{rim.top, kRimTop, rim.bottom, kRimBottom});
  canvas.Fill(RoundRect{track.Oriented(4, kTrackLength - 4, kWidth / 2 - 2, kWidth / 2 + 2), 2}, Solid{kGroove});
  for (int i = 0; i < kTicks; ++i) {
    const double at = std::floor(kFirstCentre + (kLastCentre - kFirstCentre) * i / (kTicks - 1) + 0.5);
    const double reach = i % 5 == 0 ? 6 : 4;  // longer at the ends and the middle
    for (const double side : {-1.0, 1.0}) {
      const double near = kWidth / 2 + side * 5;
      const double far = near + side * reach;
      // One pixel thick, level with the upper half of the handle's two-pixel value line.
      const Box tick = track.Oriented(at - 1, at, std::min(near, far), std::max(near, far));
      canvas.Fill(RoundRect{tick, 0}, Solid{kTick});
    }
  }
}

void DrawHandle(Canvas& canvas, const Track& track) {
  const double start = kTrackLength;
  const double middle = start + kHandleLength / 2;
  const Box outline = track.Oriented(start, start + kHandleLength, 2, kWidth - 2);
  canvas.Fill(RoundRect{outline, 2.5}, Solid{palette::kOutline});
  const Box face{outline.left + 1, outline.top + 1, outline.right - 1, outline.bottom - 1};
  canvas.Fill(RoundRect{face, 1.5}, VerticalGradient{face.top, kHandleTop, face.bottom, kHandleBottom});
  const Box highlight{face.left + 1, face.top, face.right - 1, face.top + 1};
  canvas.Fill(RoundRect{highlight, 0}, Solid{kHandleHighlight, 0.6});
  // The value line, set into a dark groove.
  canvas.Fill(RoundRect{track.Oriented(middle - 2, middle + 2, 4, kWidth - 4), 1}, Solid{palette::kShadow, 0.65});
  canvas.Fill(RoundRect{track.Oriented(middle - 1, middle + 1, 4, kWidth - 4), 0.5}, Solid{palette::kPointer});
}

}  // namespace

Canvas DrawSlider(bool vertical) {
  const Track track{vertical};
  const int length = static_cast<int>(kTrackLength + kHandleLength);
  Canvas canvas(vertical ? static_cast<int>(kWidth) : length, vertical ? length : static_cast<int>(kWidth));
  DrawGroove(canvas, track);
  DrawHandle(canvas, track);
  return canvas;
}

}  // namespace ovskin
