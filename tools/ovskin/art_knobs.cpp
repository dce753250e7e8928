// Knobs: a dark skirt under a lighter cap, lit from above, with a light pointer that runs from
// near the centre out across the skirt. Every colour but the pointer's stays below 160.
#include "art.h"

namespace ovskin {
namespace {

constexpr Colour kSkirtTop{104, 110, 118};
constexpr Colour kSkirtBottom{54, 59, 66};
constexpr Colour kCapTop{154, 158, 156};
constexpr Colour kCapBottom{106, 111, 118};
constexpr Colour kCapRimTop{158, 158, 158};
constexpr Colour kCapRimBottom{70, 75, 82};

}  // namespace

void DrawKnob(Canvas& canvas, double top, double size, double degrees) {
  const double scale = size / 48;
  const Vec centre{size / 2, top + size / 2};
  const double outer = size / 2 - 0.25;
  const double skirt = outer - 1;
  const double cap = skirt * 0.7;
  canvas.Fill(Disc{centre, outer}, Solid{palette::kOutline});
  canvas.Fill(Disc{centre, skirt}, VerticalGradient{centre.y - skirt, kSkirtTop, centre.y + skirt, kSkirtBottom});
  // The cap's shadow on the skirt, then the cap with a rim that is light above and dark below.
  canvas.Fill(Disc{{centre.x, centre.y + 1.2 * scale}, cap + 1}, Solid{palette::kShadow, 0.55});
  canvas.Fill(Disc{centre, cap}, VerticalGradient{centre.y - cap, kCapRimTop, centre.y + cap, kCapRimBottom});
  canvas.Fill(Disc{centre, cap - 1}, VerticalGradient{centre.y - cap, kCapTop, centre.y + cap, kCapBottom});

  const Vec direction = Direction(degrees);
  const double inner = cap * 0.3;
  const double tip = skirt - 1.5 * scale;
  const Vec from{centre.x + direction.x * inner, centre.y + direction.y * inner};
  const Vec to{centre.x + direction.x * tip, centre.y + direction.y * tip};
  const double half = 1.25 + 0.25 * scale;
  canvas.Fill(Capsule{from, to, half + 0.9}, Solid{palette::kShadow, 0.7});
  canvas.Fill(Capsule{from, to, half}, Solid{palette::kPointer});
}

}  // namespace ovskin
