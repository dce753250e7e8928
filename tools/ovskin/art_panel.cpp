// The panel's own pictures: the tiled background and the panel group's frame.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace ovskin {
namespace {

constexpr int kBackgroundSide = 64;
// The background keeps every channel within this of the panel colour.
constexpr double kMostGrain = 3;

int Wrapped(int i) { return (i % kBackgroundSide + kBackgroundSide) % kBackgroundSide; }

}  // namespace

Canvas DrawBackground() {
  Canvas canvas(kBackgroundSide, kBackgroundSide);
  for (int y = 0; y < kBackgroundSide; ++y) {
    for (int x = 0; x < kBackgroundSide; ++x) {
      // Faint horizontal brushing (grain smoothed along the row) under a fine grain; both wrap
      // around the tile's edges, so that tiles meet without a seam.
      double brushed = 0;
      for (int dx = -4; dx <= 4; ++dx) brushed += Grain(Wrapped(x + dx), y, 1);
      const double grain = 2.2 * brushed / 9 + 0.9 * Grain(x, y, 2);
      const double shade = std::clamp(std::floor(grain + 0.5), -kMostGrain, kMostGrain);
      canvas.Set(x, y, {{palette::kPanel.r + shade, palette::kPanel.g + shade, palette::kPanel.b + shade}, 1});
    }
  }
  return canvas;
}

Canvas DrawLines() {
  constexpr double kCell = 21;
  constexpr double kThickness = 2;
  constexpr int kEnd = 4;
  Canvas canvas(23, 23);
  const Solid line{palette::kLine};
  canvas.Fill(Difference{RoundRect{{0, 0, kCell, kCell}, 5},
                         RoundRect{{kThickness, kThickness, kCell - kThickness, kCell - kThickness}, 3}},
              line);
  // The horizontal strip below the cell, its ends fading out; the vertical strip beside it, only
  // its middle used.
  constexpr double kFade[kEnd] = {64, 128, 192, 255};
  for (int x = 0; x < kEnd; ++x) {
    const double fade = kFade[x] / 255;
    canvas.Fill(RoundRect{{static_cast<double>(x), kCell, x + 1.0, kCell + kThickness}, 0}, Solid{palette::kLine, fade});
    canvas.Fill(RoundRect{{kCell - 1 - x, kCell, kCell - x, kCell + kThickness}, 0}, Solid{palette::kLine, fade});
  }
  canvas.Fill(RoundRect{{kEnd, kCell, kCell - kEnd, kCell + kThickness}, 0}, line);
  canvas.Fill(RoundRect{{kCell, kEnd, kCell + kThickness, kCell - kEnd}, 0}, line);
  return canvas;
}

}  // namespace ovskin
